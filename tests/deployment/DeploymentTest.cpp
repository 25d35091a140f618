// The deployment settings loader: good file, missing file, malformed file, missing key.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "TempHome.h"
#include "deployment/Deployment.h"

using deployment::Settings;

namespace {

// Tests write small JSON files into a temporary directory, load them with Settings::loadFile and
// look values up by dotted paths such as account_server.regions.cn. Loading hands back an object
// even when the file is unusable: ok() tells the outcome, and later lookups report the failure.
// The last test lets the environment pick the file and goes through defaultPath, reload and
// current, where current must return what reload loaded.
class DeploymentTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the directory exists before the body runs
    // and file names cannot clash between tests.
    std::string dir = testsupport::makeTempDir("deployment-");
    ~DeploymentTest() override { testsupport::removeTree(dir); }

    std::string write(const std::string& name, const std::string& content)
    {
        std::string path = dir + "/" + name;
        // The temporary stream is destroyed at the semicolon, which flushes and closes the file,
        // so a loader given the returned path reads the whole content.
        std::ofstream(path) << content;
        return path;
    }
};

// The failure rows rely on its shape too: app_secret is absent, and regions is an object, so
// reading it as text fails.
const char kGood[] = R"({
  "account_server": {"app_id": "Navlo", "regions": {"cn": "https://127.0.0.1:1"}, "port": 8443},
  "dual_lens": {"model_a": ["k1", "k2"]}
})";

}  // namespace

TEST_F(DeploymentTest, lookupsOfAGoodFile)
{
    auto settings = Settings::loadFile(write("deployment.json", kGood));
    ASSERT_TRUE(settings->ok()) << settings->error();

    EXPECT_EQ(settings->string("account_server.app_id"), "Navlo");
    EXPECT_EQ(settings->string("account_server.regions.cn"), "https://127.0.0.1:1");
    EXPECT_EQ(settings->strings("dual_lens.model_a"), (std::vector<std::string>{"k1", "k2"}));
    long long port = 0;
    EXPECT_TRUE(settings->getInt("account_server.port", &port));
    EXPECT_EQ(port, 8443);
    EXPECT_EQ(settings->stringOr("account_server.absent", "fallback"), "fallback");
}

TEST_F(DeploymentTest, failuresNameTheFileAndTheKey)
{
    // With loads false the file itself is rejected and the lookup must fail for that reason; with
    // loads true the file is fine and only the key is at fault.
    struct Row {
        const char* what;
        std::string path;
        const char* key;
        bool loads;
        const char* mentions;
    } rows[] = {
        {"missing file", dir + "/absent.json", "account_server.app_id", false, "cannot read"},
        {"malformed file", write("bad.json", "{\"account_server\": "), "account_server.app_id", false,
         "not valid JSON"},
        {"not an object", write("array.json", "[1, 2]"), "account_server.app_id", false, "JSON object"},
        {"nested deeper than the reader allows",
         write("deep.json", "{\"a\": " + std::string(1200, '[') + std::string(1200, ']') + "}"),
         "account_server.app_id", false, "not valid JSON"},
        {"a plain-http account server", write("http1.json", R"({"account_server": {"regions": {"eu": "http://h"}}})"),
         "account_server.regions.eu", false, "not an https:// address"},
        {"a plain-http gateway",
         write("http2.json", R"({"cloud": {"regions": {"cn": {"api_gateway": "http://h", "channel": "mqtts://h:1"}}}})"),
         "cloud.regions.cn.api_gateway", false, "not an https:// address"},
        {"a plain-http account service",
         write("http3.json", R"({"cloud": {"regions": {"na": {"account_service": "HTTP://h"}}}})"),
         "cloud.regions.na.account_service", false, "not an https:// address"},
        {"missing key", write("good.json", kGood), "account_server.app_secret", true, "is missing"},
        {"wrong type", write("good2.json", kGood), "account_server.regions", true, "is not a text"},
    };
    for (const Row& row : rows) {
        auto settings = Settings::loadFile(row.path);
        EXPECT_EQ(settings->ok(), row.loads) << row.what;
        // The marker value shows that a failed getString leaves the caller's variable alone.
        std::string value = "untouched";
        std::string error;
        EXPECT_FALSE(settings->getString(row.key, &value, &error)) << row.what;
        EXPECT_EQ(value, "untouched") << row.what;
        EXPECT_NE(error.find(row.path), std::string::npos) << row.what << ": " << error;
        EXPECT_NE(error.find(row.key), std::string::npos) << row.what << ": " << error;
        EXPECT_NE(error.find(row.mentions), std::string::npos) << row.what << ": " << error;
        EXPECT_EQ(settings->string(row.key), "") << row.what;
    }
}

TEST_F(DeploymentTest, addressesWithoutSecretsMayBePlainHttp)
{
    // Only the probe address is plain http here; the gateway and channel beside it keep their
    // secure schemes, so nothing else can decide the outcome.
    auto settings = Settings::loadFile(write("probe.json", R"({"reachability": {"probe_url": "http://example.net/"},
        "cloud": {"regions": {"cn": {"api_gateway": "https://g", "channel": "mqtts://c:1"}}}})"));
    ASSERT_TRUE(settings->ok()) << settings->error();
    EXPECT_EQ(settings->string("reachability.probe_url"), "http://example.net/");
}

TEST_F(DeploymentTest, environmentChoosesTheFile)
{
    std::string path = write("chosen.json", kGood);
    setenv("OMBREL_DEPLOYMENT", path.c_str(), 1);
    EXPECT_EQ(deployment::defaultPath(), path);
    EXPECT_EQ(deployment::reload()->string("account_server.app_id"), "Navlo");
    EXPECT_EQ(deployment::current()->path(), path);

    // Unsetting the variable brings out the fallback path and keeps the setting from reaching
    // later tests in this process.
    unsetenv("OMBREL_DEPLOYMENT");
    std::string beside = deployment::defaultPath();
    // Only the last 16 characters are compared, because the directory depends on where the program
    // runs.
    EXPECT_EQ(beside.substr(beside.size() - std::string("/deployment.json").size()), "/deployment.json");
}
