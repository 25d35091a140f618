// The personal centre against this program's private test cloud, with the account signed
// in through the request manager: the version check behind the popup's entry for every
// kind of answer, the addresses the notice and the about dialog hand to the desktop, and
// the logout request of the confirmation. No password or token may reach the log.

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <json/json.h>

#include "AccountTestSupport.h"
#include "Common/RequestManage.h"
#include "Common/SharedConstants.h"
#include "LogCapture.h"
#include "PersonalCloudSupport.h"
#include "UI/Login/UI_UpgradeNotice.h"
#include "UI/MainWindow/PersonalCenter/UI_AboutUs.h"
#include "UI/MainWindow/PersonalCenter/UI_Logout.h"
#include "UI/MainWindow/PersonalCenter/UI_PersonalCenter.h"
#include "UI/MainWindow/PersonalCenter/UI_UpgradeNotFound.h"
#include "UiKit.h"

using accounttest::cloud;
using personaltest::accountRequests;
using uikit::child;

namespace {

// The suite signs in once and keeps the token, and each test starts with an empty request log, so
// the number of logged requests can be compared exactly. A test scripts the answer for a path,
// clicks an entry of the popup, and then checks both sides: which dialog is visible and what the
// server received. Results are read straight after the click, so the request has been answered by
// the time the click returns. The logout tests sign in again because a confirmed logout uses up
// its token.
const char* const kCheckPath = "/app/PC-application/get/v1";

// A successful answer in the server's form: code 0 and the offer under "resp". The tests vary the
// version, rule, switch and address; the other fields just complete the record.
Json::Value offer(const char* version, int rule, int on, const char* url = "https://dl.example.com/ombrel.exe")
{
    Json::Value resp;
    resp["id"] = 3;
    resp["soft_ver"] = version;
    resp["soft_ver_num"] = 120;
    resp["soft_url"] = url;
    resp["soft_hash"] = "";
    resp["memo"] = "";
    resp["upgrade_rule"] = rule;
    resp["upgrade_switch"] = on;
    resp["language"] = "en-US";
    resp["description"] = "Fixes";
    Json::Value answer;
    answer["resp_code"] = 0;
    answer["resp"] = resp;
    return answer;
}

// Carries a code and no "resp", so the client has nothing to read but the code.
Json::Value refusal(int nCode)
{
    Json::Value answer;
    answer["resp_code"] = nCode;
    return answer;
}

class PersonalCloudTest : public ::testing::Test {
public:
    // A failed sign-in stops here, before any test compares against an empty token. The token is
    // forbidden in the log as soon as it is known.
    static void SetUpTestSuite()
    {
        token = personaltest::signInAnn();
        ASSERT_FALSE(token.empty());
        testsupport::forbid(token);
    }

protected:
    // Drops what the sign-in and earlier tests logged, so that each count starts from zero.
    void SetUp() override { cloud().clearRequests(); }

    // Opens the popup and clicks an entry, as the user does.
    void clickEntry(const char* name)
    {
        centre.show();
        uikit::click(child<QPushButton>(&centre, name));
        EXPECT_FALSE(centre.isVisible());
    }
    UI_UpgradeNotice* notice() { return uikit::topLevelOfType<UI_UpgradeNotice>(); }
    UI_UpgradeNotFound* notFound() { return uikit::topLevelOfType<UI_UpgradeNotFound>(); }

    // Static because the suite's set-up runs before any fixture object exists.
    static std::string token;
    // Declared before the popup so that its texts are built in English.
    uikit::LanguageScope english{"en-US"};
    UI_PersonalCenter centre;
};

std::string PersonalCloudTest::token;

TEST_F(PersonalCloudTest, checkShowsWhatTheAnswerOffers)
{
    // A row scripts either an answer or an action; the last one makes the server close the
    // connection. The switched-off row carries rule 2, to show that even a required upgrade is
    // ignored while the switch is 0. Every failure ends in the same dialog as having no new
    // version.
    const struct {
        const char* what;
        Json::Value answer;  // null: the scripted action
        const char* action;
        int notice;  // 0: no new version
    } rows[] = {
        {"this version", offer("1.0.1", 1, 1), nullptr, 0},
        {"an older one, optional", offer("1.0.0", 1, 1), nullptr, _EnableUpgrade},
        {"required", offer("1.2.0", 2, 1), nullptr, _ForceUpgrade},
        {"switched off", offer("1.2.0", 2, 0), nullptr, 0},
        {"code 5", refusal(5), nullptr, 0},
        {"not JSON", Json::Value("<html>busy</html>"), nullptr, 0},
        {"closed without an answer", Json::Value(), "close", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.action)
            accounttest::scriptAction(kCheckPath, row.action);
        else
            accounttest::scriptAnswer(kCheckPath, row.answer);
        clickEntry("pushButton_Upgrade");
        EXPECT_EQ(notFound()->isVisible(), row.notice == 0);
        EXPECT_EQ(notice()->isVisible(), row.notice != 0);
        if (row.notice == _ForceUpgrade) {
            // The full text is compared for the required offer; for the optional one the close
            // button tells the two kinds apart.
            EXPECT_EQ(child<QLabel>(notice(), "label_Content")->text(), "Version: V1.2.0\n\nFixes");
            EXPECT_FALSE(child<QWidget>(notice(), "pushButton_Close")->isVisible());
        } else if (row.notice == _EnableUpgrade) {
            EXPECT_TRUE(child<QWidget>(notice(), "pushButton_Close")->isVisible());
        }
        notice()->hide();
        notFound()->hide();
    }
    const Json::Value sent = accountRequests(kCheckPath);
    // Seven rows, seven requests: each click asks once, and the closed connection is not tried
    // again.
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(personaltest::header(sent[0], "token"), token);
}

TEST_F(PersonalCloudTest, noticeOpensOnlyWebAddresses)
{
    uikit::UrlRecorder recorder;
    // The version always differs from the running one, so the notice always appears and only the
    // kind of address decides whether its button opens anything.
    const struct {
        const char* url;
        bool opened;
    } rows[] = {{"https://dl.example.com/ombrel-1.2.0.exe", true}, {"file:///etc/passwd", false},
                {"smb://share/ombrel.exe", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        recorder.clear();
        accounttest::scriptAnswer(kCheckPath, offer("1.2.0", 1, 1, row.url));
        clickEntry("pushButton_Upgrade");
        ASSERT_TRUE(notice()->isVisible());
        uikit::click(child<QPushButton>(notice(), "pushButton_Ok"));
        EXPECT_EQ(recorder.urls().size(), row.opened ? 1 : 0);
        // The size check above does not stop the test, so the list is looked at again before its
        // first element is read.
        if (row.opened && !recorder.urls().isEmpty()) {
            EXPECT_EQ(recorder.urls()[0].toString(), row.url);
        }
        EXPECT_TRUE(notice()->isVisible()) << "the upgrade button may be pressed again";
        notice()->hide();
    }
}

TEST_F(PersonalCloudTest, aboutLinksCloseTheDialogThenOpenTheRegionsPages)
{
    uikit::UrlRecorder recorder;
    bool hiddenFirst = true;
    // Joined over both links, so one dialog still open is enough to fail it. It would stay true if
    // nothing were opened, which is why the number of addresses is asserted first.
    recorder.onOpen = [&](const QUrl&) { hiddenFirst = hiddenFirst && !uikit::topLevelOfType<UI_AboutUs>()->isVisible(); };
    const QString domain = RequestManage::getInstance()->GetServerDomain();
    // The port is not fixed, so the expected addresses are built from the domain in use.
    ASSERT_TRUE(domain.startsWith("https://127.0.0.1:"));
    for (const char* link : {"pushButton_UserAgreement", "pushButton_PrivacyPolicy"}) {
        clickEntry("pushButton_aboutUs");
        uikit::click(child<QPushButton>(uikit::topLevelOfType<UI_AboutUs>(), link));
    }
    ASSERT_EQ(recorder.urls().size(), 2);
    EXPECT_EQ(recorder.urls()[0].toString(), domain + "/security/#/agreement");
    EXPECT_EQ(recorder.urls()[1].toString(), domain + "/security/#/policy");
    EXPECT_TRUE(hiddenFirst);
}

TEST_F(PersonalCloudTest, logoutClosedSendsNothing)
{
    QSignalSpy logouts(&centre, &UI_PersonalCenter::sig_Logout);
    clickEntry("pushButton_Logout");
    auto* dialog = uikit::topLevelOfType<UI_Logout>();
    ASSERT_TRUE(dialog->isVisible());
    uikit::click(child<QPushButton>(dialog, "CloseButton"));
    EXPECT_FALSE(dialog->isVisible());
    // Gives a late signal or request time to arrive; without it the zero counts could pass too
    // early.
    uikit::settle();
    EXPECT_EQ(logouts.count(), 0);
    EXPECT_EQ(accountRequests("/app/Logout").size(), 0u);
}

TEST_F(PersonalCloudTest, confirmedLogoutSendsTheTokenThenSignsOutWhateverTheAnswer)
{
    // A null answer scripts nothing and leaves the reply to the cloud itself; the other row
    // refuses with code 1. Both must sign out.
    const struct {
        const char* what;
        Json::Value answer;
    } rows[] = {{"answered", Json::Value()}, {"refused", refusal(1)}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The cloud ends a token that signed out: each row signs in afresh.
        const std::string live = personaltest::signInAnn();
        testsupport::forbid(live);
        // Removes the sign-in and the previous row's logout, so the single request expected below
        // is this row's.
        cloud().clearRequests();
        if (!row.answer.isNull())
            accounttest::scriptAnswer("/app/Logout", row.answer);
        // Stays at -1 if the signal never comes, which sets that case apart from a signal sent
        // before any request.
        int requestsAtSignOut = -1;
        bool dialogHidden = false;
        QMetaObject::Connection c = QObject::connect(&centre, &UI_PersonalCenter::sig_Logout, [&] {
            // Read inside the handler, because after the click the log would hold the request
            // whichever came first.
            requestsAtSignOut = static_cast<int>(accountRequests("/app/Logout").size());
            dialogHidden = !uikit::topLevelOfType<UI_Logout>()->isVisible();
        });
        clickEntry("pushButton_Logout");
        uikit::click(child<QPushButton>(uikit::topLevelOfType<UI_Logout>(), "ConfirmButton"));
        // The handler refers to this row's local variables, while the popup outlives them; left
        // connected, the next row's signal would write to variables that are gone.
        QObject::disconnect(c);
        EXPECT_EQ(requestsAtSignOut, 1) << "the signal follows the answered request";
        EXPECT_TRUE(dialogHidden);
        const Json::Value sent = accountRequests("/app/Logout");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["method"].asString(), "GET");
        EXPECT_EQ(personaltest::header(sent[0], "token"), live);
    }
}

// What the account server itself refuses, so a fault of the client's own checks shows.
TEST_F(PersonalCloudTest, accountServerKeepsItsNicknameAndPictureRules)
{
    // Signs in afresh, since a logout ends the token it was sent with.
    testsupport::forbid(personaltest::signInAnn());
    RequestManage* rm = RequestManage::getInstance();
    // Sent straight through the request manager, so the editor's own limits play no part. Two
    // ideographs and "<b>" make 9 bytes and are accepted; 26 letters and 7 digits make 33, one
    // over the limit of 32.
    const struct {
        const char* nickname;
        const char* code;
    } nicknames[] = {
        {"Anna", "0"},
        {"\xe5\xae\x89\xe5\xa8\x9c<b>", "0"},
        {"Ann B", "1"},
        {"abcdefghijklmnopqrstuvwxyz0123456", "1"},  // 33 bytes
        {"\xe5\xae\x89\xe5\xae\x89\xe5\xae\x89\xe5\xae\x89\xe5\xae\x89\xe5\xae\x89\xe5\xae\x89"
         "\xe5\xae\x89\xe5\xae\x89\xe5\xae\x89\xe5\xae\x89", "1"},  // 11 ideographs, 33 bytes
    };
    for (const auto& row : nicknames) {
        SCOPED_TRACE(row.nickname);
        EXPECT_EQ(rm->ChangeUserNickname(row.nickname), row.code);
    }

    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPG"));
    // The last picture is the accepted JPEG with 16 MiB of zeros behind it, so it is over the
    // limit by the JPEG's own length and differs from the first in size alone.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* code;
    } pictures[] = {
        {"a JPEG", jpeg, "0"},
        {"text", "not a picture at all", "1"},
        {"more than 16 MiB", jpeg + QByteArray(16 * 1024 * 1024, '\0'), "1"},
    };
    for (const auto& row : pictures) {
        SCOPED_TRACE(row.what);
        // Each row overwrites the same file. The JPEG is accepted under a .png name, so the server
        // goes by the content.
        const QString path = QDir::homePath() + "/upload.png";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.bytes);
        // Closing writes out what is buffered, before the upload reads the file by its path.
        file.close();
        QString address;
        EXPECT_EQ(rm->ChangeUserHeadPortrait(path, address), row.code);
        if (std::string(row.code) == "0") {
            // The server's hash of the stored picture must equal that of the bytes written here,
            // which shows that the upload arrived complete and unaltered.
            const Json::Value state =
                cloud().controlGet(std::string("/control/account/state?account=") + personaltest::kAnn);
            EXPECT_EQ(state["avatar_sha256"].asString(),
                      QCryptographicHash::hash(row.bytes, QCryptographicHash::Sha256).toHex().toStdString());
        }
    }
}

}  // namespace
