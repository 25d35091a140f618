// The account service stand-in: sign-in with authorisation codes, token refresh, revocation.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "SdkTestEnvironment.h"
#include "parvex/IParvex.h"
#include "tavrin/TavrinImpl.h"

namespace {

using sdktest::Completions;
using sdktest::SignInResult;

// The request body by which the account service's control calls for codes, expiry and revocation
// name the account they act on.
Json::Value accountBody(const std::string& account) {
    Json::Value body;
    body["account"] = account;
    return body;
}

// A snapshot of the service's counters. The fixture doesn't reset them, so tests read a value
// first and compare the difference.
Json::Value counts() { return sdktest::cloud().controlGet("/control/account_service/state")["counts"]; }

// Sets the lifetime of tokens issued from now on. It holds for the whole service, which is why
// TearDown puts 7200 back.
void setLifetimes(int accessSeconds) {
    Json::Value body;
    body["access"] = accessSeconds;
    sdktest::cloud().control("/control/account_service/lifetimes", body);
}

// Counts are atomic because a notification may come on another thread than the one reading them.
class Observer final : public ITavrinObserver {
public:
    void onTavrinLogout() override { ++logouts; }
    void onIotTokenRefreshed() override { ++refreshed; }
    std::atomic<int> logouts{0};
    std::atomic<int> refreshed{0};
};

// The session belongs to the process-wide account object and outlives a test, while the client and
// the observer are made for each. Tests sign in under different account names, so expiring or
// revoking one leaves the others alone.
class Account : public ::testing::Test {
protected:
    void SetUp() override {
        TavrinImpl::getInstance()->addObserver(&observer);
        client = createParvex();
        sdktest::answerOk("/acc/ok", 0);
    }
    void TearDown() override {
        destroyParvex(&client);
        // The observer is a member of the fixture, so it must be removed before the fixture goes,
        // or the account object would keep a dangling pointer.
        TavrinImpl::getInstance()->removeObserver(&observer);
        // Needed even where a test restores the value itself, since a failed ASSERT may leave it
        // before that line.
        setLifetimes(7200);
    }

    // Spreads n requests over four threads so that they compete for the token. Thread t sends
    // numbers t, t+4, t+8 and so on: 24 requests make 6 per thread, and with n = 1 just the first
    // thread sends.
    std::vector<Completions::Outcome> postMany(int n, const std::string& path = "/acc/ok") {
        Completions done;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            // t is captured by value because the loop goes on changing it while the threads run.
            // The rest may be captured by reference, as the threads are joined before this
            // function returns.
            threads.emplace_back([&, t] {
                for (int i = t; i < n; i += 4) client->post(sdktest::request(path), done.failure(), done.answer());
            });
        }
        for (auto& thread : threads) thread.join();
        // Joining the threads shows that the requests were posted, not that they were answered, so
        // the outcomes are awaited separately.
        EXPECT_TRUE(done.waitFor(n));
        return done.all();
    }

    Observer observer;
    IParvex* client = nullptr;
};

TEST_F(Account, signInWithAuthCodeGivesASession) {
    const int refreshedBefore = observer.refreshed;
    std::string error;
    ASSERT_TRUE(sdktest::signIn("alice", &error)) << error;
    TavrinTokenInfo info;
    getSharedTavrin()->getTokenInfo(&info);
    EXPECT_FALSE(info.identityId.empty());
    EXPECT_FALSE(info.iotToken.empty());
    EXPECT_FALSE(info.refreshToken.empty());
    // Signing in also notifies observers of a new token. The test asks for an increase, not for an
    // exact number.
    EXPECT_GT(observer.refreshed, refreshedBefore);
    for (const auto& outcome : postMany(1)) EXPECT_TRUE(outcome.answered);
}

TEST_F(Account, signInWithUsedEmptyOrUnknownCodeIsRefused) {
    const std::string code = sdktest::cloud().control("/control/account_service/code", accountBody("bob"))["code"].asString();
    sdktest::forbidInLog(code);
    SignInResult first;
    // The returned id is the one the callback reports, so a caller can match a result to its call.
    const std::string id = getSharedTavrin()->loginByAuthCode(code, &first);
    ASSERT_TRUE(first.wait());
    EXPECT_EQ(first.code(), 0);
    EXPECT_EQ(first.requestId(), id);
    EXPECT_EQ(id.size(), 32u);

    struct Row {
        const char* name;
        std::string code;
        int expected;
    };
    // The first row depends on the sign-in above having used up the code. Used and unknown codes
    // get the same number from the service, while an empty one has an error constant of its own.
    const Row rows[] = {{"used code", code, 2064},
                        {"empty code", "", TAVRIN_ERR_EMPTY_CODE},
                        {"unknown code", "not-a-code", 2064}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SignInResult result;
        getSharedTavrin()->loginByAuthCode(row.code, &result);
        ASSERT_TRUE(result.wait());
        EXPECT_EQ(result.code(), row.expected);
    }
}

TEST_F(Account, onlyAWholeJsonAnswerWithA2xxStatusSignsIn) {
    // This body alone is a complete session, so in the rows that reuse it the status or the text
    // around it must decide the outcome.
    const std::string session =
        R"({"code":200,"data":{"identityId":"id-x","iotToken":"tok-x","refreshToken":"ref-x","iotTokenExpire":7200}})";
    struct Row {
        const char* name;
        int status;
        std::string body;
        const char* repeat;  // text put where the body holds {repeat}, a million times
        bool signsIn;
    };
    // The two-megabyte row puts "xx" in a million times, which makes 2,000,000 characters. The
    // last row is the counter-check: it shows that the session itself is accepted and that blanks
    // after the JSON do no harm.
    const Row rows[] = {
        {"HTTP 500 with a session body", 500, session, nullptr, false},
        {"HTTP 403 with a session body", 403, session, nullptr, false},
        {"HTTP 302 with a session body", 302, session, nullptr, false},
        {"trailing garbage after the JSON", 200, session + "<html>", nullptr, false},
        {"two JSON values", 200, session + session, nullptr, false},
        {"an answer of two megabytes", 200,
         R"({"code":200,"pad":"{repeat}","data":{"identityId":"id-x","iotToken":"tok-x","refreshToken":"ref-x","iotTokenExpire":7200}})",
         "xx", false},
        {"the same session with 200 and blanks after it", 200, session + " \n", nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Json::Value script;
        script["listener"] = "auth";
        script["path"] = "/account/session/create";
        script["status"] = row.status;
        script["body"] = row.body;
        if (row.repeat) {
            script["repeat"].append(row.repeat);
            script["repeat"].append(1000000);
        }
        // The scripted answer serves one request, so it can't spill over into the next row.
        script["times"] = 1;
        sdktest::cloud().script(script);
        SignInResult result;
        getSharedTavrin()->loginByAuthCode("any-code", &result);
        ASSERT_TRUE(result.wait());
        // Code 0 means signed in. The failure codes may differ from row to row, so the test
        // compares just success or failure.
        EXPECT_EQ(result.code() == 0, row.signsIn) << result.code();
    }
    sdktest::signOut();  // the scripted session is none the cloud knows
}

TEST_F(Account, refusedTokenIsRefreshedOnceForABurstOfRequests) {
    std::string error;
    ASSERT_TRUE(sdktest::signIn("carol", &error)) << error;
    TavrinTokenInfo before;
    getSharedTavrin()->getTokenInfo(&before);
    // The cloud expires the token; the first request hears 401 and reports it.
    sdktest::cloud().control("/control/account_service/expire", accountBody("carol"));
    // The 401 arrives as an answer and the request isn't repeated. It marks the token as refused,
    // and the refresh is left to the next request.
    const auto refused = postMany(1);
    ASSERT_TRUE(refused.at(0).answered);
    EXPECT_EQ(refused.at(0).response.code, 401);

    const int refreshes = counts()["refreshes"].asInt();
    const int refreshedBefore = observer.refreshed;
    // All 24 requests find the refused token at about the same time. One of them may cause a
    // refresh and the others must use its result, so the counter goes up by 1, not by 24.
    for (const auto& outcome : postMany(24)) {
        EXPECT_TRUE(outcome.answered);
        EXPECT_EQ(outcome.response.code, 200) << outcome.response.message;
    }
    EXPECT_EQ(counts()["refreshes"].asInt(), refreshes + 1);
    EXPECT_EQ(observer.refreshed, refreshedBefore + 1);
    TavrinTokenInfo after;
    getSharedTavrin()->getTokenInfo(&after);
    EXPECT_NE(after.iotToken, before.iotToken);
    // A refresh replaces the token but keeps the identity, unlike a sign-in to another account.
    EXPECT_EQ(after.identityId, before.identityId);
}

TEST_F(Account, tokenNearExpiryIsRefreshedBeforeTheRequest) {
    // The token from this sign-in has no lifetime left. The normal value is set again before the
    // requests, or the refreshed token would be due at once too and the count could go above 1.
    setLifetimes(0);
    std::string error;
    ASSERT_TRUE(sdktest::signIn("dave", &error)) << error;
    setLifetimes(7200);
    const int refreshes = counts()["refreshes"].asInt();
    // A 200 for each request shows that the refresh came first, and not in response to a 401.
    for (const auto& outcome : postMany(4)) EXPECT_TRUE(outcome.answered && outcome.response.code == 200);
    EXPECT_EQ(counts()["refreshes"].asInt(), refreshes + 1);
}

TEST_F(Account, revokedSessionEndsAndRequestsFailWith401) {
    std::string error;
    ASSERT_TRUE(sdktest::signIn("erin", &error)) << error;
    sdktest::cloud().control("/control/account_service/revoke", accountBody("erin"));
    const int logoutsBefore = observer.logouts;
    // The gateway refuses the revoked token; the account service then cannot refresh it.
    const auto refused = postMany(1);
    ASSERT_TRUE(refused.at(0).answered);
    EXPECT_EQ(refused.at(0).response.code, 401);
    // These requests end in the failure callback, since there is no token to send them with. The
    // refused refresh ends the session, and observers hear of one logout although three requests
    // failed.
    const auto failed = postMany(3);
    for (const auto& outcome : failed) {
        EXPECT_FALSE(outcome.answered);
        EXPECT_EQ(outcome.failure.code, 401);
    }
    EXPECT_EQ(observer.logouts, logoutsBefore + 1);
    EXPECT_FALSE(TavrinImpl::getInstance()->isLoggedIn());
    TavrinTokenInfo info;
    getSharedTavrin()->getTokenInfo(&info);
    EXPECT_TRUE(info.iotToken.empty());
    EXPECT_GE(counts()["refused_refreshes"].asInt(), 1);
}

TEST_F(Account, unreadableRefreshAnswerKeepsTheSession) {
    std::string error;
    ASSERT_TRUE(sdktest::signIn("gina", &error)) << error;
    sdktest::cloud().control("/control/account_service/expire", accountBody("gina"));
    ASSERT_EQ(postMany(1).at(0).response.code, 401);  // reported: the next request refreshes
    Json::Value script;
    script["listener"] = "auth";
    script["path"] = "/account/token/refresh";
    // A gateway's error page isn't a refusal by the account service. A refusal ends the session,
    // as in the revocation test, but this answer must leave it in place. It's scripted for one
    // request, so the refresh after it reaches the real service.
    script["status"] = 502;
    script["body"] = "<html>bad gateway</html>";
    script["times"] = 1;
    sdktest::cloud().script(script);
    const int logoutsBefore = observer.logouts;

    const auto failed = postMany(1);
    EXPECT_FALSE(failed.at(0).answered);
    EXPECT_EQ(failed.at(0).failure.code, 401) << "the refused token is not handed out again";
    EXPECT_TRUE(TavrinImpl::getInstance()->isLoggedIn());
    EXPECT_EQ(observer.logouts, logoutsBefore);
    const auto recovered = postMany(1);
    EXPECT_TRUE(recovered.at(0).answered);
    EXPECT_EQ(recovered.at(0).response.code, 200) << "the next request refreshed";
}

TEST_F(Account, lateRefusalOfAReplacedTokenCausesNoSecondRefresh) {
    std::string error;
    ASSERT_TRUE(sdktest::signIn("frank", &error)) << error;
    TavrinTokenInfo old;
    // Kept from before the expiry, because the late report below has to name the replaced token.
    getSharedTavrin()->getTokenInfo(&old);
    sdktest::cloud().control("/control/account_service/expire", accountBody("frank"));
    postMany(1);               // 401, reported
    postMany(1);               // refreshed once
    const int refreshes = counts()["refreshes"].asInt();
    // Plays a request that was sent with the old token and hears its 401 after the refresh. The
    // token named is no longer the current one, so the report must not mark the new one as
    // refused.
    TavrinImpl::getInstance()->credentialInvalidForToken(old.iotToken, 401, "late", "late");
    for (const auto& outcome : postMany(2)) EXPECT_EQ(outcome.response.code, 200);
    EXPECT_EQ(counts()["refreshes"].asInt(), refreshes);
}

}  // namespace
