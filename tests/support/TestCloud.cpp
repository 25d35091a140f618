/*
 * Runs the test cloud as a python3 child process and steers it over HTTP on loopback. start()
 * makes the state folder, forks the script and polls until cloud.json holds a JSON object. That
 * object stays in m_info, where the ports, secrets and certificate paths are looked up afterwards.
 * Control calls post JSON to the control listener and hand back its parsed answer, and the
 * destructor ends and reaps the child.
 */
#include "TestCloud.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempHome.h"
#include "deployment/Deployment.h"

namespace testsupport {

Json::Value parseJson(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    // A text that does not parse, such as a file caught half-written, gives null instead of an
    // exception.
    if (!Json::parseFromStream(builder, in, &value, &errors))
        return Json::Value();
    return value;
}

namespace {

// libcurl calls this for each piece of the answer; returning any other count than it passed makes
// it abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

std::string compact(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// Plain HTTP to the control listener on loopback.
Json::Value httpCall(int port, const std::string& path, const std::string* body)
{
    CURL* curl = curl_easy_init();
    std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
    std::string answer;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    // Keeps libcurl from using signals for its timeouts, which would not suit a program with
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    if (body) {
        // Setting a body turns the request from GET into POST. libcurl keeps only the pointer, so
        // *body must live until the transfer is over.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK ? parseJson(answer) : Json::Value();
}

std::string escape(const std::string& text)
{
    char* escaped = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

}  // namespace

std::unique_ptr<TestCloud> TestCloud::start(std::string* error)
{
    std::unique_ptr<TestCloud> cloud(new TestCloud());
    cloud->m_dir = makeTempDir("ombrel-cloud-");
    std::string state = cloud->m_dir;
    const char* run = std::getenv("OMBREL_TEST_CLOUD_RUN");
    std::string runDir = run ? run : "";
    std::string log = state + "/cloud.log";

    // Everything the child needs is made before fork: test programs have threads, and
    // after fork only async-signal-safe calls are allowed.
    std::vector<std::string> args = {"python3", OMBREL_TEST_CLOUD_SCRIPT, "serve", "--state", state,
                                      "--pki", OMBREL_TEST_CLOUD_PKI, "--watch-parent"};
    if (!runDir.empty()) {
        args.push_back("--run");
        args.push_back(runDir);
    }
    // The variable counts as set whatever its value, even an empty one.
    if (!std::getenv("OMBREL_KEEP_TEST_CLOUD"))
        args.push_back("--remove-state");
    // argv points into the strings of args, so args must not change from here until the fork.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // O_CLOEXEC closes this descriptor at exec; the copies dup2 makes on stdout and stderr do not
    // carry the flag and stay open.
    int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);

    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        // The cloud ends with the test program, even when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died between fork and prctl, no signal would come; the changed parent id
        // reveals that case.
        if (getppid() != parent)
            _exit(1);
        if (logFd >= 0) {
            dup2(logFd, STDOUT_FILENO);
            dup2(logFd, STDERR_FILENO);
        }
        execv("/usr/bin/python3", argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the buffered output
        // copied from the parent, and waitReady() then sees the child gone.
        _exit(127);
    }
    if (logFd >= 0)
        close(logFd);
    cloud->m_pid = pid;
    // On failure the unique_ptr destroys the object, whose destructor ends a child that is still
    // running.
    if (!cloud->waitReady(error))
        return nullptr;
    return cloud;
}

bool TestCloud::waitReady(std::string* error)
{
    const std::string ready = m_dir + "/cloud.json";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(ready);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            m_info = parseJson(text.str());
            // The file may be seen before it is complete; then it is no object yet and the next
            // round, 20 ms later, reads it again.
            if (m_info.isObject()) {
                m_deployment = m_info["deployment"].asString();
                return true;
            }
        }
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The child is reaped now and its number may be given to another process, so -1 keeps
            // the destructor from signalling it.
            m_pid = -1;
            if (error)
                *error = "test cloud exited at start; see " + m_dir + "/cloud.log";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (error)
        *error = "test cloud not ready within 60 s; see " + m_dir + "/cloud.log";
    return false;
}

TestCloud::~TestCloud()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        // Gives the child 200 * 25 ms = 5 s to end on SIGTERM before it is killed. The waitpid
        // calls also keep it from staying a zombie.
        for (int i = 0; i < 200; ++i) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

std::string TestCloud::caPath() const
{
    return m_info["pki_dir"].asString() + "/ca.pem";
}

std::string TestCloud::untrustedCaPath() const
{
    return m_info["pki_dir"].asString() + "/other-ca.pem";
}

int TestCloud::port(const std::string& listener) const
{
    // A name that is not in the table reads as null, which asInt() turns into 0.
    return m_info["ports"][listener].asInt();
}

int TestCloud::brokerPort() const
{
    return m_info["broker_port"].asInt();
}

std::string TestCloud::url(const std::string& listener, const std::string& path) const
{
    std::string scheme = listener == "control" ? "http" : "https";
    return scheme + "://127.0.0.1:" + std::to_string(port(listener)) + path;
}

std::string TestCloud::secret(const std::string& name) const
{
    return m_info["secrets"][name].asString();
}

void TestCloud::useAsDeployment() const
{
    // The variable is set first so that the reload can see it.
    setenv("OMBREL_DEPLOYMENT", m_deployment.c_str(), 1);
    deployment::reload();
}

Json::Value TestCloud::control(const std::string& path, const Json::Value& body) const
{
    // A null body goes out as an empty object, so control() sends a POST even without arguments.
    std::string text = body.isNull() ? "{}" : compact(body);
    return httpCall(port("control"), path, &text);
}

Json::Value TestCloud::controlGet(const std::string& pathAndQuery) const
{
    return httpCall(port("control"), pathAndQuery, nullptr);
}

Json::Value TestCloud::requests(const std::string& listener, const std::string& path) const
{
    // Each filter is added only when given: listener "auth" alone makes
    // "/control/log?listener=auth&".
    std::string query = "/control/log?";
    if (!listener.empty())
        query += "listener=" + escape(listener) + "&";
    if (!path.empty())
        query += "path=" + escape(path);
    return controlGet(query);
}

bool TestCloud::publish(const std::string& topic, const std::string& payload) const
{
    Json::Value body;
    body["topic"] = topic;
    body["payload"] = payload;
    // After a transport failure the answer is null, and its "ok" reads as false.
    return control("/control/publish", body)["ok"].asBool();
}

void TestCloud::setListener(const std::string& name, bool up) const
{
    Json::Value body;
    body["name"] = name;
    body["state"] = up ? "up" : "down";
    control("/control/listener", body);
}

void TestCloud::setBroker(bool up) const
{
    Json::Value body;
    body["state"] = up ? "up" : "down";
    control("/control/broker", body);
}

}  // namespace testsupport
