// The blocking account-server transport: exact header lines per form, the multipart upload,
// TLS verification, redirects and the failures of the exchange.

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "AccountTestSupport.h"
#include "BL/utils/httpsrequest.h"
#include "TempHome.h"

namespace {

using accounttest::cloud;

// Runs the blocking HTTP calls against test servers and checks both what goes over the wire and
// what comes back. Tests that care about exact bytes start a RawHttpServer with a canned answer
// and read the recorded request; others script the shared cloud by listener and path, then call
// its URL. A failed exchange shows on two sides, as an empty string from the call and as a line in
// the captured log. SetUp resets the shared cloud, so a test sets its script in its own body. The
// 15 in kOk is the byte length of its body and has to change with it.
const char* kOk = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 15\r\n"
                  "Connection: close\r\n\r\n{\"resp_code\":0}";

// The lines a form sends itself: everything but what libcurl adds on its own.
std::vector<std::string> ownLines(const std::string& request)
{
    std::vector<std::string> lines;
    for (const std::string& line : accounttest::rawHeaderLines(request)) {
        // rfind with position 0 can only match at the start of the line, so it works as a prefix
        // test. A header outside these four names stays in the list and breaks an exact
        // comparison.
        if (line.rfind("Host:", 0) == 0 || line.rfind("Accept:", 0) == 0
            || line.rfind("Content-Length:", 0) == 0 || line.rfind("Expect:", 0) == 0)
            continue;
        lines.push_back(line);
    }
    return lines;
}

std::string writeFile(const std::string& dir, const std::string& name, const std::string& data)
{
    const std::string path = dir + "/" + name;
    // The temporary stream closes at the end of this statement, so the data is in the file before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << data;
    return path;
}

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cloud().reset();
        secret = cloud().secret("app_secret");
    }
    std::string secret;
};

// Compares method, headers and body of each form byte for byte. The spelling differs between forms
// and is part of the check: httpsPost sends "pcv: 1.0.0" with a space, httpsPostToken sends
// "pcv:1.0.0" without one, and the token header is "Token" in the POST forms but "token" in
// httpsGetToken.
TEST_F(TransportTest, everyFormSendsExactlyItsHeaderLinesInOrder)
{
    const std::string token = "tok-9f3a1c77e2";
    testsupport::forbid(token);
    const std::string tail1 = "AppId:Navlo", tail2 = "ProjectId:Navlo Security", tail3 = "AppSecret:" + secret;
    // The rows without a token expect a bare "Token:" or "token:". libcurl drops a custom header
    // given with nothing after the colon, so the empty line needs libcurl's semicolon form to go
    // out at all.
    struct Row {
        const char* name;
        std::function<std::string(const QString&)> send;
        const char* method;
        std::vector<std::string> lines;
        const char* body;
    } rows[] = {
        {"httpsPost with a body", [](const QString& url) { return httpsPost(url, "{\"a\":1}"); }, "POST",
         {"Content-Type: application/json", "pcv: 1.0.0", tail1, tail2, tail3}, "{\"a\":1}"},
        {"httpsPost without a body goes out as GET", [](const QString& url) { return httpsPost(url, ""); },
         "GET", {"Content-Type: application/json", "pcv: 1.0.0", tail1, tail2, tail3}, ""},
        {"httpsPostToken JSON flavour",
         [&](const QString& url) { return httpsPostToken(url, QString::fromStdString(token), "{}", 0); }, "POST",
         {"Content-Type:application/json", "pcv:1.0.0", "Token:" + token, tail1, tail2, tail3}, "{}"},
        {"httpsPostToken form flavour with an empty body is a POST of length 0",
         [&](const QString& url) { return httpsPostToken(url, QString::fromStdString(token), "", 1); }, "POST",
         {"Content-Type: application/x-www-form-urlencoded", "pcv:1.0.0", "Token:" + token, tail1, tail2, tail3},
         ""},
        {"httpsGetToken", [&](const QString& url) { return httpsGetToken(url, QString::fromStdString(token)); },
         "GET",
         {"Content-Type: application/x-www-form-urlencoded", "token:" + token, "pcv: 1.0.0", tail1, tail2, tail3},
         ""},
        // Before the first sign-in there is no token: the line still goes out, empty.
        {"httpsPostToken without a token", [](const QString& url) { return httpsPostToken(url, "", "{}", 0); },
         "POST", {"Content-Type:application/json", "pcv:1.0.0", "Token:", tail1, tail2, tail3}, "{}"},
        {"httpsGetToken without a token", [](const QString& url) { return httpsGetToken(url, ""); }, "GET",
         {"Content-Type: application/x-www-form-urlencoded", "token:", "pcv: 1.0.0", tail1, tail2, tail3}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new server for each row keeps the request list to this one call, so the size check
        // also catches a second request.
        accounttest::RawHttpServer server(kOk);
        EXPECT_EQ(row.send(QString::fromStdString(server.url("/app/x"))), "{\"resp_code\":0}");
        ASSERT_EQ(server.requests().size(), 1u);
        const std::string request = server.requests().front();
        EXPECT_EQ(request.substr(0, request.find(' ')), row.method);
        EXPECT_EQ(ownLines(request), row.lines);
        EXPECT_EQ(accounttest::rawBody(request), row.body);
        // ownLines drops Content-Length, so it is checked here. For the body {"a":1} the line must
        // say 7, and the POST with an empty body must still send a length of 0.
        if (std::string(row.method) == "POST") {
            EXPECT_NE(request.find("\r\nContent-Length: " + std::to_string(std::string(row.body).size()) + "\r\n"),
                      std::string::npos);
        }
    }
}

TEST_F(TransportTest, avatarUploadSendsFeatureThenThePngFilePart)
{
    const std::string dir = testsupport::makeTempDir();
    // The pieces are built with explicit lengths, 8 and 11 bytes, because the second holds a zero
    // byte that would end a C string. An upload that stopped there would lose "data" and fail the
    // body comparison.
    const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("pixels\0data", 11);
    // The name says jpg while the part is expected as image/png, so the declared type doesn't
    // follow the file extension.
    const std::string path = writeFile(dir, "me.jpg", picture);
    // With an empty feature the whole form part is left out, not sent with an empty value.
    for (const bool withFeature : {true, false}) {
        SCOPED_TRACE(withFeature);
        accounttest::RawHttpServer server(kOk);
        EXPECT_EQ(httpsPostAvatar(QString::fromStdString(server.url("/app/UploadAccountAvatar")), "tok-1a2b3c",
                                  QString::fromStdString(path), withFeature ? "one" : ""),
                  "{\"resp_code\":0}");
        ASSERT_EQ(server.requests().size(), 1u);
        const std::string request = server.requests().front();
        const std::vector<std::string> lines = ownLines(request);
        // Five lines come from the call itself; the sixth is the multipart Content-Type, which
        // ownLines doesn't filter.
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
                  (std::vector<std::string>{"pcv:1.0.0", "Token:tok-1a2b3c", "AppId:Navlo",
                                            "ProjectId:Navlo Security", "AppSecret:" + secret}));
        ASSERT_EQ(lines[5].rfind("Content-Type: multipart/form-data; boundary=", 0), 0u) << lines[5];
        // In the body each delimiter is the header's boundary with two more hyphens in front, and
        // the last one has two behind it as well. The boundary is read from the request because
        // libcurl makes a new one for each form.
        const std::string boundary = "--" + lines[5].substr(lines[5].find('=') + 1);

        std::string expected;
        if (withFeature)
            expected += boundary + "\r\nContent-Disposition: form-data; name=\"feature\"\r\n\r\none\r\n";
        expected += boundary + "\r\nContent-Disposition: form-data; name=\"avatarFile\"; filename=\"me.jpg\"\r\n"
                    "Content-Type: image/png\r\n\r\n" + picture + "\r\n" + boundary + "--\r\n";
        EXPECT_EQ(accounttest::rawBody(request), expected);
    }
    testsupport::removeTree(dir);
}

TEST_F(TransportTest, missingAvatarFileFailsWithoutSending)
{
    // The server is up, so an empty request list shows that the call stopped before sending.
    accounttest::RawHttpServer server(kOk);
    EXPECT_EQ(httpsPostAvatar(QString::fromStdString(server.url("/app/UploadAccountAvatar")), "tok-1a2b3c",
                              "/nonexistent/avatar.png", "one"),
              "");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(testsupport::logContains("httpsPost[3] Error:"));
}

// The 500 and 403 rows carry the same body as the 201 row, which is returned in full, so the
// status alone decides. The last row has status 200 and fails by size: 5 * 1024 * 1024 asks for
// 5242880 copies of "x".
TEST_F(TransportTest, onlyA2xxAnswerWithinTheLimitIsReturned)
{
    const std::string url = cloud().url("account", "/echo");
    const std::string success = "{\"resp_code\":0,\"data\":{\"main_account\":\"x\"}}";
    struct Row {
        const char* name;
        int status;
        std::string body;
        size_t repeat;        // copies of "x" put where the body holds {repeat}
        std::string answer;   // what the call returns
        const char* errorLine;  // logged, or null for none
    };
    const Row rows[] = {
        {"HTTP 500 with a success body", 500, success, 0, "", "E httpsPost Error:HTTP status 500"},
        {"HTTP 403 with a success body", 403, success, 0, "", "E httpsPost Error:HTTP status 403"},
        {"HTTP 502 without a body", 502, "", 0, "", "E httpsPost Error:HTTP status 502"},
        {"HTTP 200 that is no JSON is for the reader to refuse", 200, "not json", 0, "not json", nullptr},
        {"HTTP 201", 201, success, 0, success, nullptr},
        {"an answer of five megabytes", 200, "{\"resp_code\":0,\"pad\":\"{repeat}\"}", 5u * 1024 * 1024, "",
         "E httpsPost Error:answer larger than"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Json::Value script;
        script["listener"] = "account";
        script["path"] = "/echo";
        script["status"] = row.status;
        script["body"] = row.body;
        if (row.repeat) {
            script["repeat"].append("x");
            script["repeat"].append(Json::UInt64(row.repeat));
        }
        script["times"] = 1;
        cloud().script(script);
        // The log grows from row to row, so only lines from this index on belong to the current
        // call.
        const size_t before = testsupport::logLines().size();
        EXPECT_EQ(httpsPost(QString::fromStdString(url), "{}"), row.answer);
        bool logged = false;
        const std::vector<std::string> lines = testsupport::logLines();
        for (size_t i = before; i < lines.size(); ++i)
            logged = logged || (row.errorLine && lines[i].rfind(row.errorLine, 0) == 0);
        EXPECT_EQ(logged, row.errorLine != nullptr);
    }
}

TEST_F(TransportTest, failedExchangesGiveAnEmptyAnswerAndAnErrorLine)
{
    struct Row {
        const char* name;
        std::function<void()> arrange;
        // The URL is fetched while the table is built, before arrange runs, so the probe address
        // is taken while its listener has not yet been switched off.
        std::string url;
        std::function<void()> restore;
    } rows[] = {
        {"certificate from an untrusted CA", [] {}, cloud().url("untrusted", "/echo"), [] {}},
        {"certificate for another host", [] {}, cloud().url("wrong_host", "/echo"), [] {}},
        {"connection dropped without an answer",
         [] {
             Json::Value script;
             script["listener"] = "account";
             script["path"] = "/echo";
             script["action"] = "close";
             cloud().script(script);
         },
         cloud().url("account", "/echo"), [] {}},
        {"connection refused", [] { cloud().setListener("probe", false); }, cloud().url("probe", "/echo"),
         [] { cloud().setListener("probe", true); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.arrange();
        const size_t before = testsupport::logLines().size();
        EXPECT_EQ(httpsPost(QString::fromStdString(row.url), "{\"a\":1}"), "");
        bool errorLogged = false;
        const std::vector<std::string> lines = testsupport::logLines();
        for (size_t i = before; i < lines.size(); ++i)
            errorLogged = errorLogged || lines[i].rfind("E httpsPost Error:", 0) == 0;
        EXPECT_TRUE(errorLogged);
        // The checks in this loop are EXPECTs, which don't leave the function, so restore is
        // reached after a failed check too and the probe listener is switched on again.
        row.restore();
    }
    // Neither refused peer saw a request: the handshake failed before anything was sent.
    EXPECT_EQ(cloud().requests("untrusted").size(), 0u);
    EXPECT_EQ(cloud().requests("wrong_host").size(), 0u);
}

TEST_F(TransportTest, redirectIsNotFollowed)
{
    const std::string target = cloud().url("account", "/echo");
    const std::string body = "{\"moved\":true}";
    // The Location points at a listener that records its requests, so the zero count below shows
    // that no second request was made. The redirect has a body of its own, and that isn't returned
    // either.
    accounttest::RawHttpServer server("HTTP/1.1 302 Found\r\nLocation: " + target + "\r\nContent-Length: "
                                      + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    EXPECT_EQ(httpsPost(QString::fromStdString(server.url("/app/Login")), "{}"), "") << "a redirect is no answer";
    EXPECT_EQ(cloud().requests("account", "/echo").size(), 0u);
}

TEST_F(TransportTest, logShowsMasksInPlaceOfTokensAndCodes)
{
    const std::string token = "tok-5e6f7a8b9c";
    const std::string answerToken = "at-77a1b2c3d4";
    const std::string authCode = "ac-0d9e8f7a6b";
    testsupport::forbid(token);
    testsupport::forbid(answerToken);
    testsupport::forbid(authCode);
    Json::Value script;
    script["listener"] = "account";
    script["path"] = "/echo";
    // auth_code is written with a space before its colon, so the masking has to cope with both
    // spacings of a JSON pair.
    script["body"] = "{\"resp_code\":0,\"data\":{\"access_token\":\"" + answerToken + "\",\"auth_code\" : \""
                     + authCode + "\",\"expired_time\":\"1\"}}";
    cloud().script(script);
    const std::string url = cloud().url("account", "/echo");
    const std::string answer = httpsGetToken(QString::fromStdString(url), QString::fromStdString(token));
    // Masking applies to the log only: the caller still gets the real access token.
    EXPECT_NE(answer.find(answerToken), std::string::npos);

    // The header pieces of the trace follow each other with no space between them, and the
    // expected string has to match that.
    const std::string trace = "I curl --location url:" + url
                              + "--header 'Content-Type: application/x-www-form-urlencoded'"
                                "--header 'token:******'--header 'pcv:1.0.0'--header 'AppId:Navlo'"
                                "--header 'ProjectId:Navlo Security'--header 'AppSecret:******'";
    EXPECT_TRUE(testsupport::logContains(trace));
    EXPECT_TRUE(testsupport::logContains("\"access_token\":\"******\",\"auth_code\" : \"******\""));
}

}  // namespace
