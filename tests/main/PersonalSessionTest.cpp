// The personal centre and the user-information editor in the whole composition, against
// the test cloud: the menu's sign-out ends the token and brings the login window back, the
// next account sends nothing of the last one's, and a nickname and a picture reach the
// account server exactly as the user chose them, each once.

#include <string>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "IotModel.h"
#include "LogCapture.h"
#include "MainTestSupport.h"
#include "PersonalCloudSupport.h"
#include "QtWait.h"
#include "UI/Login/UI_MainLogin.h"
#include "UI/MainWindow/PersonalCenter/UI_EditUserInfo.h"
#include "UI/MainWindow/PersonalCenter/UI_PersonalCenter.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UiKit.h"

using maintest::cloud;
using maintest::parseJson;
using testsupport::waitUntil;
using uikit::child;

namespace {

// Runs the whole client against the test cloud and judges it from both ends: by the windows a user
// sees, and by the requests and account records the cloud keeps. A test starts with fresh records
// and an empty request log, signs in through the login window and then acts by clicks. signIn
// returns true only when the traffic of the sign-in is over, so later counts belong to the test's
// own steps. Requests run in the global thread pool, so the tests wait for the pool before they
// claim that something was not sent.
const char* const kNicknamePath = "/app/ChangeAccountNickName";
const char* const kUploadPath = "/app/UploadAccountAvatar";

// Asks the cloud's control side anew on each call, so it can be polled inside waitUntil.
Json::Value accountState(const maintest::Account& account)
{
    return cloud().controlGet(std::string("/control/account/state?account=") + account.account);
}

// Counts since the last clearRequests, on the account listener alone.
size_t sent(const char* path)
{
    return cloud().requests("account", path).size();
}

class PersonalSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from the scenario's records: a test before may have renamed Ann.
        cloud().loadScenario(maintest::scenarioFile("two_accounts.json"));
        // m_composed is built before SetUp runs, so this also drops whatever its start may have
        // sent, and the counts begin at zero.
        cloud().clearRequests();
    }

    UI_MainDlg* window() { return m_composed.window(); }
    QString nicknameShown() { return child<QPushButton>(window(), "pushButton_UserInfo")->text(); }
    bool signIn(const maintest::Account& account, const QString& shown)
    {
        // Read before signing in, so that a list which arrived for an earlier account does not
        // count as this one's.
        const int announced = m_composed.arrivals("BL_IotManage::sig_UpdateDeviceList");
        // The steps run in this order and the first failure ends the chain. The device list must
        // have arrived before the storage queries are counted, because their expected number is
        // computed from it.
        return m_composed.signInAtLoginWindow(account)
               && waitUntil([&] { return nicknameShown() == shown; }, 15000)
               && waitUntil([&] { return m_composed.arrivals("BL_IotManage::sig_UpdateDeviceList") > announced; },
                            15000)
               && waitUntil([] { return sent("/app/GetCloudStorageStatus") >= storageQueriesOfTheList(); }, 15000)
               && QThreadPool::globalInstance()->waitForDone(15000);
    }
    // The refresh ends with a cloud-storage query per device and channel; once the server
    // has them all, nothing of the account's refresh is still on its way there.
    static size_t storageQueriesOfTheList()
    {
        size_t count = 0;
        // One query for the device itself and one per sub-device: a device without any and one
        // with three give 1 + 4 = 5.
        for (const Iot_DeviceInfo& device : IotModel::getInstance()->GetDeviceList())
            count += 1 + device.vecSubDev.size();
        return count;
    }
    UI_EditUserInfo* openEditor()
    {
        // The button toggles the editor, so it must be closed when this is called; a click on an
        // open one would hide it.
        uikit::click(child<QPushButton>(window(), "pushButton_UserInfo"));
        auto* editor = uikit::topLevelOfType<UI_EditUserInfo>();
        // Not fatal, since gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(editor && editor->isVisible());
        // The fresh record asked on opening fills the form: the user types after it.
        QThreadPool::globalInstance()->waitForDone(15000);
        // The pool being done does not mean that its results have reached the form; the event loop
        // needs a moment to deliver them.
        uikit::settle(50);
        return editor;
    }
    void choosePicture(UI_EditUserInfo* editor, const QString& path)
    {
        // The answer has to be in place before the click that asks for a file.
        uikit::answerFileDialog(path);
        uikit::click(child<QPushButton>(editor, "EditPhotoButton"));
    }
    void typeNickname(UI_EditUserInfo* editor, const QString& text)
    {
        auto* field = child<QLineEdit>(editor, "lineEdit_Name");
        field->clear();
        uikit::typeText(field, text);
    }
    void confirm(UI_EditUserInfo* editor) { uikit::click(child<QPushButton>(editor, "ConfirmButton")); }
    QString writeJpeg(const QString& folder, Qt::GlobalColor colour)
    {
        QDir().mkpath(folder);
        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(colour);
        // The file name is not ASCII, so the path is tested on its way to the upload as well.
        const QString path = folder + QString::fromUtf8("/头像.jpg");
        EXPECT_TRUE(image.save(path, "JPG"));
        return path;
    }

    maintest::Composed m_composed;
};

TEST_F(PersonalSessionTest, theMenusSignOutEndsTheTokenAndTheNextAccountSendsNothingOfTheLast)
{
    ASSERT_TRUE(signIn(maintest::kAnn, "Ann"));
    // Ann chooses a picture and leaves the editor without confirming it.
    UI_EditUserInfo* editor = openEditor();
    // This choice is never confirmed; it is the leftover that must not go up for the next account.
    choosePicture(editor, writeJpeg(QDir::homePath() + "/ann", Qt::darkRed));
    uikit::click(child<QPushButton>(editor, "pushButton_Close"));

    uikit::click(child<QPushButton>(window(), "pushButton_menu"));
    uikit::click(child<QPushButton>(uikit::topLevelOfType<UI_PersonalCenter>(), "pushButton_Logout"));
    uikit::click(child<QPushButton>(uikit::shownWindow("UI_Logout"), "ConfirmButton"));

    EXPECT_TRUE(waitUntil([&] { return m_composed.parts().mainLogin->isVisible(); }, 5000));
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(m_composed.root().state(), WindowManage::SessionState::SignedOut);
    const Json::Value logouts = cloud().requests("account", "/app/Logout");
    ASSERT_EQ(logouts.size(), 1u);
    EXPECT_EQ(logouts[0]["method"].asString(), "GET");
    // The token is taken from the logout request itself, to ask the cloud about it and to look for
    // it in Bo's requests.
    const std::string annToken = personaltest::header(logouts[0], "token");
    ASSERT_FALSE(annToken.empty());
    testsupport::forbid(annToken);
    EXPECT_EQ(accountState(maintest::kAnn)["token_answers"][annToken].asInt(), 20) << "the token ended";

    // Ann's storage queries would otherwise count towards the number that signIn waits for, and
    // her own requests would fail the token check at the end.
    cloud().clearRequests();
    ASSERT_TRUE(signIn(maintest::kBo, "091****678"));
    editor = openEditor();
    // Bo has no nickname yet: the bar shows a masked text in its place, while the field to edit
    // stays empty.
    EXPECT_EQ(child<QLineEdit>(editor, "lineEdit_Name")->text(), QString()) << "nothing of Ann's";
    typeNickname(editor, "Bo");
    confirm(editor);
    EXPECT_TRUE(waitUntil([] { return accountState(maintest::kBo)["record"]["nick_name"].asString() == "Bo"; }, 10000));
    // The nickname's arrival does not show that a picture is not still on its way, so the pool is
    // emptied before counting.
    QThreadPool::globalInstance()->waitForDone(15000);
    EXPECT_EQ(sent(kUploadPath), 0u) << "Ann's picture went up for Bo";
    for (const Json::Value& request : cloud().requests("account"))
        EXPECT_NE(personaltest::header(request, "token"), annToken) << request["path"].asString();
    EXPECT_TRUE(m_composed.forceOut());
}

TEST_F(PersonalSessionTest, aForcedLogoutQueuedWhileTheConfirmedLogoutWaitsShowsNothing)
{
    ASSERT_TRUE(signIn(maintest::kAnn, "Ann"));
    // One token check gets this answer, the one that would bring up the forced-logout window.
    cloud().script(parseJson(R"({"listener": "account", "path": "/app/GetAccountSetting", "action": "respond",
                                 "json": {"resp_code": 88}, "times": 1})"));
    // The logout still reaches the server, but 1.5 seconds late, which leaves time for the check's
    // answer to come in between.
    cloud().script(parseJson(R"({"listener": "account", "path": "/app/Logout", "action": "pass",
                                 "delay_ms": 1500, "times": 1})"));
    // The token check's answer comes while the logout still waits for its own.
    const size_t checks = sent("/app/GetAccountSetting");
    emit window()->sig_JudgeToken();
    uikit::click(child<QPushButton>(window(), "pushButton_menu"));
    uikit::click(child<QPushButton>(uikit::topLevelOfType<UI_PersonalCenter>(), "pushButton_Logout"));
    uikit::click(child<QPushButton>(uikit::shownWindow("UI_Logout"), "ConfirmButton"));
    // Neither this check nor the next one waits: both rely on the confirming click returning after
    // the logout is through.
    EXPECT_EQ(sent("/app/GetAccountSetting"), checks + 1) << "the check was answered during the wait";

    EXPECT_EQ(m_composed.root().state(), WindowManage::SessionState::SignedOut);
    QThreadPool::globalInstance()->waitForDone(15000);
    // A notice still queued gets time to appear, since its absence proves nothing right away.
    uikit::settle(300);
    EXPECT_EQ(maintest::visibleForceLogout(), nullptr);
    EXPECT_TRUE(m_composed.parts().mainLogin->isVisible());
}

TEST_F(PersonalSessionTest, aNicknameAndAPictureReachTheAccountServerAsChosenEachOnce)
{
    ASSERT_TRUE(signIn(maintest::kAnn, "Ann"));
    const QString typed = QString::fromUtf8("安娜<b>");
    UI_EditUserInfo* editor = openEditor();
    typeNickname(editor, typed);
    confirm(editor);
    EXPECT_TRUE(waitUntil([] { return accountState(maintest::kAnn)["record"]["nick_name"].asString() == "安娜<b>"; },
                          10000))
        << "stored byte for byte";
    EXPECT_TRUE(waitUntil([&] { return nicknameShown() == typed; }, 10000))
        << "the bar shows it once the answer is back: " << nicknameShown().toStdString();
    QThreadPool::globalInstance()->waitForDone(15000);
    editor = openEditor();
    EXPECT_TRUE(waitUntil([&] { return child<QLineEdit>(editor, "lineEdit_Name")->text() == typed; }, 10000))
        << "the fresh record shows it as typed";

    // A picture only: the nickname stays as it is at the server.
    const QString picture = writeJpeg(QDir::homePath() + QString::fromUtf8("/图 片"), Qt::darkCyan);
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Hashed from the file on disk, so a match shows that the server got the file's own bytes and
    // not a picture encoded again.
    const std::string digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
    choosePicture(editor, picture);
    confirm(editor);
    EXPECT_TRUE(waitUntil([&] { return accountState(maintest::kAnn)["avatar_sha256"].asString() == digest; }, 10000));
    QThreadPool::globalInstance()->waitForDone(15000);
    // The one request is from the first change; the log has not been cleared since.
    EXPECT_EQ(sent(kNicknamePath), 1u) << "a picture-only change sends no nickname";

    // A later nickname change sends the nickname and nothing else.
    editor = openEditor();
    typeNickname(editor, "Anna");
    confirm(editor);
    EXPECT_TRUE(waitUntil([] { return accountState(maintest::kAnn)["record"]["nick_name"].asString() == "Anna"; },
                          10000));
    QThreadPool::globalInstance()->waitForDone(15000);
    // The picture chosen earlier in the same editor must not be sent again with the new name.
    EXPECT_EQ(sent(kUploadPath), 1u) << "the picture went up once";
    EXPECT_EQ(accountState(maintest::kAnn)["avatar_sha256"].asString(), digest);
    EXPECT_TRUE(m_composed.forceOut());
}

}  // namespace
