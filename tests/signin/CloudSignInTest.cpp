// The cloud sign-in bridge with the real account-service library and Sennox against the
// test cloud's account-service stand-in: one sig_LoginCB per attempt whose id is known,
// never for an earlier attempt, never twice; and the whole sign-in road end to end.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "AccountTestSupport.h"
#include "BL/BL_Login.h"
#include "Common/AccountInfoModel.h"
#include "Common/EncrptyUserConfig.h"
#include "Common/ITavrinManage.h"
#include "QtWait.h"
#include "SigninTestSupport.h"
#include "brivel/IPlatform.h"

namespace {

using accounttest::cloud;
using signintest::parseJson;
using testsupport::waitUntil;

// Drives the sign-in bridge with codes minted by the test cloud and counts the results it reports.
// An attempt starts with SetAuthCode(), the account service answers with a request id, and the
// bridge turns a matching answer into a signal that the fixture collects through the event loop. A
// forwarding service placed in between repeats the answer or delivers it before the id is known.
// The last test joins the password login to the bridge and follows it to the remembered account.
// After the expected result the tests wait a little longer, since a surplus one would arrive late.
std::string mintCode(const std::string& account)
{
    // The account goes into the JSON text unescaped, so it must hold no quote or backslash:
    // acc-ann gives {"account": "acc-ann"}.
    const std::string code =
        cloud().control("/control/account_service/code", parseJson(R"({"account": ")" + account + "\"}"))["code"].asString();
    testsupport::forbid(code);
    return code;
}

// Forwards to the real account service and changes only when and how often its answers
// reach the bridge.
class ReorderingService final : public ITavrin, public ITavrinCallback {
public:
    // Twice passes the answer on two times from the thread that brought it. BeforeReturn passes it
    // on from the thread that is starting the attempt, while the bridge does not yet know the id.
    enum class Mode { Twice, BeforeReturn };
    explicit ReorderingService(Mode mode) : m_mode(mode) {}

    void init(ITavrinInitCallback* callback) override { getSharedTavrin()->init(callback); }
    void getTokenInfo(TavrinTokenInfo* info) override { getSharedTavrin()->getTokenInfo(info); }
    std::string loginByAuthCode(const std::string& authCode, ITavrinCallback* callback) override
    {
        // Stored before the request goes out, because the answer may come on another thread before
        // the call below returns.
        m_bridge = callback;
        // Passes itself as the callback, so the real answer lands in record() and not at the
        // bridge.
        const std::string id = getSharedTavrin()->loginByAuthCode(authCode, this);
        if (m_mode == Mode::BeforeReturn) {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The condition also covers an answer that came before the wait began, whose
            // notification would otherwise be missed.
            m_done.wait_for(lock, std::chrono::seconds(15), [this] { return m_answered; });
            // The bridge is called without the lock, so code it runs in the callback cannot block
            // on this mutex.
            lock.unlock();
            deliver();
        }
        return id;
    }

    void onSuccess(const std::string& requestId) override { record(requestId, true, 0, ""); }
    void onFailure(const std::string& requestId, int code, const std::string& err, const std::string&) override
    {
        record(requestId, false, code, err);
    }

    // Until the account service's thread is done with the bridge.
    void waitDelivered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // m_answered is set before the bridge is called and m_delivered after it, so waiting for
        // the first would be too early in the Twice mode. Neither flag is reset, hence one object
        // serves one attempt.
        m_done.wait_for(lock, std::chrono::seconds(15), [this] { return m_delivered; });
    }

private:
    void record(const std::string& id, bool ok, int code, const std::string& err)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_id = id;
            m_ok = ok;
            m_code = code;
            m_err = err;
            m_answered = true;
            // Under the lock: the waiter may destroy this object as soon as it wakes.
            m_done.notify_all();
        }
        // In the other mode nothing is delivered here; loginByAuthCode() does it after waking up.
        if (m_mode == Mode::Twice) {
            deliver();
            deliver();
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_delivered = true;
            m_done.notify_all();
        }
    }
    // Reads the stored answer without the lock. This holds because the caller either wrote it on
    // the same thread or has seen m_answered under the mutex.
    void deliver()
    {
        if (m_ok)
            m_bridge->onSuccess(m_id);
        else
            m_bridge->onFailure(m_id, m_code, m_err, "");
    }

    const Mode m_mode;
    ITavrinCallback* m_bridge = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_answered = false;
    bool m_delivered = false;
    std::string m_id;
    bool m_ok = false;
    int m_code = 0;
    std::string m_err;
};

class CloudSignInTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        cloud().loadScenario(parseJson(R"({"accounts": [{"account": "ann@example.com", "country_code": "49",
            "password": "Ann#pass-7391", "nick_name": "Ann", "id": "acc-ann"}]})"));
        testsupport::forbid("Ann#pass-7391");
        testsupport::forbid(cloud().secret("sdk_app_secret"));
    }

    // Records every sig_LoginCB on the GUI thread, as WindowManage's connection delivers it.
    void watch(ITavrinManage& bridge)
    {
        // The queued connection moves the result to the thread of the bridge, so m_results needs
        // no lock, but results arrive only while an event loop runs.
        QObject::connect(&bridge, &ITavrinManage::sig_LoginCB, &bridge, [this](bool ok) { m_results.push_back(ok); },
                         Qt::QueuedConnection);
        // The SDK starts on its worker; its key must be in place before a sign-in.
        ASSERT_TRUE(waitUntil([] { return !getSharedPlatformImpl()->getAppKey().empty(); }, 5000));
    }

    // Accepts more than n results, so a surplus one does not end in a timeout; the exact
    // comparison in each test catches it.
    bool waitForResults(size_t n) { return waitUntil([&] { return m_results.size() >= n; }, 15000); }

    std::vector<bool> m_results;
};

TEST_F(CloudSignInTest, eachAttemptReportsItsOutcomeOnce)
{
    struct Row {
        const char* what;
        std::string code;
        bool expected;
    };
    ITavrinManage bridge;
    watch(bridge);
    // The table is built before the loop starts, so the good code is minted ahead of the first
    // attempt.
    for (const Row& row : {Row{"a fresh code", mintCode("acc-ann"), true}, Row{"an unknown code", "no-such-code", false},
                           Row{"an empty code", "", false}}) {
        m_results.clear();
        bridge.SetAuthCode(QString::fromStdString(row.code));
        ASSERT_TRUE(waitForResults(1)) << row.what;
        signintest::settle(300);
        EXPECT_EQ(m_results, std::vector<bool>{row.expected}) << row.what;
    }
}

TEST_F(CloudSignInTest, onlyTheLatestAttemptIsReported)
{
    ITavrinManage bridge;
    watch(bridge);
    // The first answer is held back until the second attempt has started.
    signintest::script("auth", "/account/session/create", parseJson(R"({"action": "pass", "delay_ms": 400})"));
    // The two attempts have different outcomes on purpose: if the overtaken one were reported, a
    // false would show up among the results.
    bridge.SetAuthCode("no-such-code");
    bridge.SetAuthCode(QString::fromStdString(mintCode("acc-ann")));
    ASSERT_TRUE(waitForResults(1));
    // Twice the delay of 400 ms, so the held-back answer has come in before the results are
    // compared.
    signintest::settle(800);
    EXPECT_EQ(m_results, std::vector<bool>{true});

    m_results.clear();
    // Calls the callback directly with an id that belongs to no attempt; the bridge has to drop
    // it.
    bridge.onSuccess("an-id-nobody-asked-for");
    signintest::settle(200);
    EXPECT_TRUE(m_results.empty());
}

TEST_F(CloudSignInTest, aRepeatedOrEarlyAnswerIsReportedExactlyOnce)
{
    struct Row {
        const char* what;
        ReorderingService::Mode mode;
    };
    for (const Row& row : {Row{"every answer delivered twice", ReorderingService::Mode::Twice},
                           Row{"the answer before the id is returned", ReorderingService::Mode::BeforeReturn}}) {
        m_results.clear();
        // Declared before the bridge that keeps a pointer to it, so it is destroyed after the
        // bridge.
        ReorderingService service(row.mode);
        ITavrinManage bridge(&service);
        watch(bridge);
        bridge.SetAuthCode(QString::fromStdString(mintCode("acc-ann")));
        ASSERT_TRUE(waitForResults(1)) << row.what;
        // The answering thread may still be inside the bridge when the first result arrives.
        // Leaving the loop body then would destroy both objects under it.
        service.waitDelivered();
        signintest::settle(400);
        EXPECT_EQ(m_results, std::vector<bool>{true}) << row.what;
    }
}

TEST_F(CloudSignInTest, aPasswordSignInReachesTheCloudAndRemembersTheAccount)
{
    // Without a remembered account the first comparison below must give 0, whatever an earlier run
    // has stored.
    QFile::remove(EncrptyUserConfig::ConfigFilePath());
    BL_Login login;
    ITavrinManage bridge;
    const signintest::PoolDrain drain;
    watch(bridge);
    signintest::LoginSignals loginSignals(&login);
    // As the composition root wires them.
    QObject::connect(&login, &BL_Login::sig_AuthCode, &bridge, &ITavrinManage::SetAuthCode, Qt::QueuedConnection);
    // -1 means that the handler has not run yet, which the wait below relies on; 0 and 1 are its
    // answers.
    int sameAccount = -1;
    QObject::connect(&bridge, &ITavrinManage::sig_LoginCB, &login, [&](bool ok) {
        if (!ok)
            return;
        // Asked before the account information is fetched, because once this account is remembered
        // the answer turns to true, as the end of the test shows.
        sameAccount = login.IsSameLastAccount() ? 1 : 0;
        login.GetLoginAccountInfo();
    });

    login.slot_Login(49, "eu", "DE", "ann@example.com", "Ann#pass-7391");
    ASSERT_TRUE(waitForResults(1));
    EXPECT_EQ(m_results, std::vector<bool>{true});
    TavrinTokenInfo token;
    getSharedTavrin()->getTokenInfo(&token);
    ASSERT_FALSE(token.iotToken.empty());
    testsupport::forbid(token.iotToken);
    testsupport::forbid(token.refreshToken);
    // Compares the first two signals alone, as later ones follow from the answer of the cloud.
    EXPECT_EQ(loginSignals.names.mid(0, 2), (QStringList{"sig_Logging", "sig_AuthCode(<code>)"}));
    ASSERT_TRUE(waitUntil([&] { return sameAccount != -1; }, 5000));
    EXPECT_EQ(sameAccount, 0);
    EXPECT_EQ(cloud().controlGet("/control/account_service/state")["counts"]["sign_ins"].asInt() > 0, true);

    ASSERT_TRUE(loginSignals.waitFor("sig_ShowHeadPortrait"));
    // Work still queued in the global pool must be finished before the stored file and the avatar
    // signal are judged.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(loginSignals.has("sig_ShowHeadPortrait(" + BL_Login::AvatarPath() + ")"));
    ASSERT_TRUE(QFile::exists(EncrptyUserConfig::ConfigFilePath()));
    // Reads the values back through the class that stored them, which shows that the encrypted
    // form can be restored in full, password included.
    const LoggedInfo_t remembered = EncrptyUserConfig::getInstance()->LoadUserInfo();
    EXPECT_EQ(remembered.nCountryCode, 49);
    EXPECT_EQ(remembered.sRegion, "eu");
    EXPECT_EQ(remembered.sAccount, "ann@example.com");
    EXPECT_EQ(remembered.sPassword, "Ann#pass-7391");
    EXPECT_EQ(remembered.sHeadPath, BL_Login::AvatarPath());
    EXPECT_EQ(AccountInfoModel::getInstance()->GetAccountInfo().nick_name, "Ann");
    // The next sign-in with this account is the same as the last one.
    EXPECT_TRUE(login.IsSameLastAccount());
    // The stored file holds neither the account nor the password in the clear.
    QFile file(EncrptyUserConfig::ConfigFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are searched, so a value left readable anywhere in the file would be found.
    const QByteArray stored = file.readAll();
    EXPECT_FALSE(stored.contains("Ann#pass-7391"));
    EXPECT_FALSE(stored.contains("ann@example.com"));
}

}  // namespace
