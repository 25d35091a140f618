// A server that accepts the exchange and never answers ends the call after 10 s.

#include <chrono>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "AccountTestSupport.h"
#include "BL/utils/httpsrequest.h"

namespace {

// Sends one httpsPost to a listener scripted to stay silent, then checks that the call gives up by
// itself with an empty string and a logged timeout.
TEST(TransportHangTest, silentServerEndsTheCallAfterTenSecondsWithAnEmptyAnswer)
{
    auto& cloud = accounttest::cloud();
    Json::Value script;
    script["listener"] = "account";
    script["path"] = "/app/GetUpdateTime";
    script["action"] = "hang";
    script["hang_ms"] = 30000;
    cloud.script(script);

    const auto start = std::chrono::steady_clock::now();
    const std::string answer = httpsPost(QString::fromStdString(cloud.url("account", "/app/GetUpdateTime")), "{}");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    EXPECT_EQ(answer, "");
    EXPECT_GE(seconds, 9.9);
    // The upper bound stays far below the 30 s hang, so passing shows that the client ended the
    // wait and not the server.
    EXPECT_LT(seconds, 13.0);
    EXPECT_TRUE(testsupport::logContains("E httpsPost Error:Timeout was reached"));
}

}  // namespace
