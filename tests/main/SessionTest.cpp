// The whole composition signed in and out against the test cloud: an account signs in,
// is forced out, and what it still had on its way changes nothing; the next account sees
// only its own devices, name and picture, and nothing of the last one is sent for it.

#include <set>
#include <string>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "BL/BL_Login.h"
#include "Common/AccountInfoModel.h"
#include "Common/DisplayWidgetStyle.h"
#include "Common/IotModel.h"
#include "LogCapture.h"
#include "MainTestSupport.h"
#include "QtWait.h"
#include "TreeRig.h"
#include "UI/Login/UI_CustomerServiceCenter.h"
#include "UI/Login/UI_LoginTips.h"
#include "UI/Login/UI_MainLogin.h"
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeLabel.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UI/MainWindow/UI_ForceLogout.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UI/MainWindow/UI_MenuBar.h"
#include "UI/MainWindow/UI_NetworkTips.h"
#include "UiKit.h"

using maintest::cloud;
using maintest::parseJson;
using testsupport::waitUntil;
using uikit::child;

namespace {

// Sorted, so a test compares which devices the model holds and not the order they came in. A
// repeated id stays and would fail the comparison; an empty model equals QStringList().
QStringList modelIds()
{
    QStringList ids;
    for (const Iot_DeviceInfo& device : IotModel::getInstance()->GetDeviceList())
        ids << device.sIotId;
    ids.sort();
    return ids;
}

QString nicknameShown(UI_MainDlg* window)
{
    return child<QPushButton>(window, "pushButton_UserInfo")->text();
}

// Reads a fixed point, so the label's picture must be more than 14 pixels wide and high; outside
// the image QImage::pixelColor answers an invalid colour.
QColor avatarCentre(UI_MainDlg* window)
{
    return child<QLabel>(window, "IconLabel")->pixmap(Qt::ReturnByValue).toImage().pixelColor(14, 14);
}

// An invalid colour stands for a picture file that is absent or can't be read yet, so a wait can
// poll this until the file is there.
QColor savedPictureCentre()
{
    const QImage saved(BL_Login::AvatarPath());
    return saved.isNull() ? QColor() : saved.pixelColor(saved.width() / 2, saved.height() / 2);
}

// Header names match in any case, as in HTTP, and the first match wins. A header that is absent
// gives the same empty string as one without a value.
std::string headerValue(const Json::Value& request, const std::string& name)
{
    // Each header is a two-element array, name first and value second. The request is const, so
    // absent headers read as null and the loop runs zero times.
    for (const Json::Value& pair : request["headers"])
        if (QString::fromStdString(pair[0].asString()).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            return pair[1].asString();
    return std::string();
}

// The account-server tokens and gateway tokens the requests since `seq` carried, and
// their queries and bodies.
struct Sent {
    // Header tokens and gateway tokens share one set, so a single lookup tells whether a session
    // used a token in either place.
    std::set<std::string> tokens;
    // Raw text with a line break after each part, so a search can't match across the end of one
    // part and the start of the next.
    std::string everything;
};

// `seq` is the last number before the span of interest, and that request is left out: after
// lastSeq() gave 7, the first one counted is 8.
Sent sentSince(int seq)
{
    Sent sent;
    for (const Json::Value& request : cloud().requests()) {
        if (request["seq"].asInt() <= seq)
            continue;
        const std::string token = headerValue(request, "token");
        if (!token.empty())
            sent.tokens.insert(token);
        // Not every body need be a JSON object, and jsoncpp refuses a lookup by key in a string or
        // an array. So each level is checked before the next one is opened.
        const Json::Value body = parseJson(request["body"].asString());
        if (body.isObject() && body["request"].isObject() && body["request"]["iotToken"].isString())
            sent.tokens.insert(body["request"]["iotToken"].asString());
        sent.everything += request["query"].asString() + "\n" + request["body"].asString() + "\n";
    }
    return sent;
}

// The last entry's number counts as the highest, which relies on the cloud listing requests in the
// order they came. With no requests the answer is 0.
int lastSeq()
{
    // One copy serves both the size and the lookup, so a request that arrives in between can't
    // shift the index.
    const Json::Value all = cloud().requests();
    return all.empty() ? 0 : all[all.size() - 1]["seq"].asInt();
}

// `fields` must be a JSON object. Listener and path are set after it is parsed, so they win over
// the same keys in `fields`.
Json::Value script(const char* listener, const char* path, const char* fields)
{
    Json::Value s = parseJson(fields);
    s["listener"] = listener;
    s["path"] = path;
    return s;
}

void pushStatus(const char* account, const char* iotId, int status)
{
    Json::Value push;
    push["kind"] = "status";
    push["account"] = account;
    push["iotId"] = iotId;
    push["status"] = status;
    // The number doesn't fit in 32 bits, and the cast names the jsoncpp integer type, so the
    // choice of constructor doesn't depend on the platform's type for the literal.
    push["time"] = Json::Int64(1700000123000);
    cloud().control("/control/events/push", push);
}

UI_Equipment& treeOf(UI_MainDlg* window)
{
    return *child<UI_Equipment>(window, "widget_Equipment");
}

QStringList treeIds(UI_MainDlg* window)
{
    return treetest::rowIdsOf(treeOf(window));
}

// The index tells which page is current even while the login window is hidden, so tests check the
// window's visibility separately.
int loginPage(const maintest::Composed& composed)
{
    return child<QStackedWidget>(composed.parts().mainLogin, "stackedWidget")->currentIndex();
}

// The user chooses the device on the playback page, as a double click in the tree does.
void chooseForPlayback(UI_MainDlg* window, const char* sIotId)
{
    // The page changes before the double click, so the choice is made on the playback page; tests
    // come back to this page to look for it.
    window->slot_ChangeDisplay(DISPLAY_PLAYBACK);
    uikit::doubleClickInWindow(treetest::revealRow(treeOf(window), sIotId));
}

// Covers only work in Qt's global thread pool. Results queued to the main thread may still be
// undelivered, so callers that check for late effects let the event loop settle afterwards.
bool poolIdle()
{
    return waitUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 15000);
}

TEST(SessionTest, whatAForcedOutAccountStillHadOnItsWayChangesNothing)
{
    maintest::Composed composed;
    UI_MainDlg* window = composed.window();
    // Ann's record and user data, her version answer and her device list come late.
    Json::Value scripts(Json::arrayValue);
    // (Answered as the server answered before the logout: after it the server refuses them.)
    scripts.append(script("account", "/app/GetAccountSetting",
                          R"({"action": "respond", "delay_ms": 1500, "times": 2, "json": {"resp_code": 0, "data":
                              {"user_id": "u-ann", "nick_name": "Ann", "account": "ann@example.com",
                               "avatar_url": "", "phone": "", "mail": "ann@example.com", "area_name": "",
                               "country_code": "49", "identity_id": "id-u-ann", "is_email": true, "status": 1,
                               "is_bind_dev": false, "terminal_manage": 0}}})"));
    scripts.append(script("account", "/app/PC-application/get/v1",
                          R"({"action": "respond", "json": {"resp_code": 1}, "delay_ms": 1500, "times": 1})"));
    // The cloud's own answer goes out, only late, so a list with Ann's real devices arrives after
    // the logout.
    scripts.append(script("gateway", "/uc/listBindingByAccount", R"({"action": "pass", "delay_ms": 1500, "times": 1})"));
    cloud().script(scripts);

    // Cleared just before the sign-in, so the wait for two account-record requests counts this
    // session's alone.
    cloud().clearRequests();
    ASSERT_TRUE(composed.signInAtLoginWindow(maintest::kAnn));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(composed.parts().mainLogin->isVisible());
    // Both account-record requests are at the server, held, before the token check goes.
    ASSERT_TRUE(waitUntil([] { return cloud().requests("account", "/app/GetAccountSetting").size() == 2; }, 10000));
    // This has to happen within the 1500 ms for which the answers are held. Later, they would land
    // in a session still signed in and the test would prove nothing.
    ASSERT_TRUE(composed.forceOutNow());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(composed.parts().mainLogin->isVisible()) << "the login window is back";
    EXPECT_EQ(loginPage(composed), UI_MainLogin::PageNext) << "on the account page";
    // Taken after the logout, so the comparison at the end shows whether a late record changed the
    // picture.
    const QImage signedOutAvatar = child<QLabel>(window, "IconLabel")->pixmap(Qt::ReturnByValue).toImage();

    // Everything held back answers now, and a push for Ann arrives.
    ASSERT_TRUE(poolIdle());
    // Counted before the push is sent. The test compares with this number, not with zero, as
    // pushes may have arrived while Ann was signed in.
    const int pushes = composed.arrivals("MelcastMgr::sig_UpdateDeviceState");
    pushStatus(maintest::kAnn.id, "cam01", 3);
    uikit::settle(1500);

    EXPECT_FALSE(window->isVisible()) << "a late version answer shows no window";
    EXPECT_EQ(maintest::visibleForceLogout(), nullptr);
    EXPECT_EQ(nicknameShown(window), "user") << "a late record names nobody in the bar";
    EXPECT_EQ(child<QLabel>(window, "IconLabel")->pixmap(Qt::ReturnByValue).toImage(), signedOutAvatar);
    EXPECT_TRUE(AccountInfoModel::getInstance()->GetAccountInfo().user_id.isEmpty());
    EXPECT_EQ(modelIds(), QStringList());
    EXPECT_EQ(treeIds(window), QStringList()) << "a late list fills no tree";
    EXPECT_EQ(composed.arrivals("MelcastMgr::sig_UpdateDeviceState"), pushes) << "no push after the sign-out";
    EXPECT_EQ(composed.root().state(), WindowManage::SessionState::SignedOut);
}

TEST(SessionTest, theNextAccountSeesOnlyItsOwnDevicesNameAndPictureAndNothingOfTheLast)
{
    maintest::Composed composed;
    UI_MainDlg* window = composed.window();
    // A picture left by an earlier test would satisfy the waits below before this session had
    // fetched its own.
    QFile::remove(BL_Login::AvatarPath());

    const int annStart = lastSeq();
    ASSERT_TRUE(composed.signInAtLoginWindow(maintest::kAnn));
    ASSERT_TRUE(waitUntil([&] { return nicknameShown(window) == "Ann"; }, 15000));
    ASSERT_TRUE(waitUntil([&] { return composed.arrivals("BL_IotManage::sig_UpdateDeviceList") >= 1; }, 15000));
    EXPECT_EQ(modelIds(), QStringList({"cam01", "cam02", "cam03"}));
    EXPECT_EQ(treeIds(window), QStringList({"cam01", "cam02", "cam03"}));
    // Ann's choice on the playback page is a device that Bo sees too.
    chooseForPlayback(window, "cam03");
    EXPECT_EQ(maintest::highlightedRows(treeOf(window)), QStringList{"cam03"});
    // The file must hold a readable picture first; only then does it mean something that the label
    // shows the same colour.
    ASSERT_TRUE(waitUntil([&] { return savedPictureCentre().isValid()
                                       && uikit::sameColor(avatarCentre(window), savedPictureCentre(), 16); }, 15000));
    const QColor annPicture = savedPictureCentre();
    // A push for Ann reaches the model while she is signed in.
    pushStatus(maintest::kAnn.id, "cam01", 3);
    EXPECT_TRUE(waitUntil([] { return IotModel::getInstance()->GetDeviceInfo("cam01").nStatus == 3; }, 10000));
    // Ann's requests must be finished before they are collected, or a token used late would be
    // missing from the set that Bo's session is checked against.
    ASSERT_TRUE(poolIdle());
    const Sent annSent = sentSince(annStart);
    // With an empty set the loops over Ann's tokens would pass without checking a single one.
    ASSERT_FALSE(annSent.tokens.empty());
    for (const std::string& token : annSent.tokens)
        testsupport::forbid(token);
    ASSERT_TRUE(composed.forceOut());

    // Taken after Ann's logout has completed, so requests sent during that logout don't count as
    // Bo's.
    const int boStart = lastSeq();
    const testsupport::LogMark boMark;
    ASSERT_TRUE(composed.signInAtLoginWindow(maintest::kBo));
    EXPECT_TRUE(boMark.contains("Different Account, Replace Last Account"));
    ASSERT_TRUE(waitUntil([&] { return nicknameShown(window) == "091****678"; }, 15000));
    // Arrivals count from the start of the composition and not per session: Ann's list was the
    // first, so Bo's makes at least 2.
    ASSERT_TRUE(waitUntil([&] { return composed.arrivals("BL_IotManage::sig_UpdateDeviceList") >= 2; }, 15000));
    EXPECT_EQ(modelIds(), QStringList({"cam03", "cam04"}));
    EXPECT_EQ(treeIds(window), QStringList({"cam03", "cam04"}));
    EXPECT_EQ(maintest::highlightedRows(treeOf(window)), QStringList()) << "Ann's choice lights nothing for Bo";
    window->slot_ChangeDisplay(DISPLAY_PLAYBACK);
    EXPECT_EQ(maintest::highlightedRows(treeOf(window)), QStringList()) << "not on her page either";
    EXPECT_FALSE(boMark.contains("First Login with Last Account"));
    EXPECT_EQ(IotModel::getInstance()->GetDeviceInfo("cam03").nOwned, 0) << "shared with Bo";
    // The file must differ from Ann's picture too. Label and file agreeing would also hold with
    // her picture still in both.
    ASSERT_TRUE(waitUntil([&] { return !uikit::sameColor(savedPictureCentre(), annPicture, 16)
                                       && uikit::sameColor(avatarCentre(window), savedPictureCentre(), 16); }, 15000));
    EXPECT_EQ(AccountInfoModel::getInstance()->GetAccountInfo().user_id, maintest::kBo.userId);

    ASSERT_TRUE(poolIdle());
    // Results delivered after the pool went idle may send further requests, and those belong in
    // Bo's span as well.
    uikit::settle(300);
    const Sent boSent = sentSince(boStart);
    ASSERT_FALSE(boSent.tokens.empty());
    for (const std::string& token : annSent.tokens)
        EXPECT_EQ(boSent.tokens.count(token), 0u) << "a request of Bo's session with Ann's token";
    EXPECT_EQ(boSent.everything.find(maintest::kAnn.userId), std::string::npos) << "Ann's user id sent for Bo";
    ASSERT_TRUE(composed.forceOut());
}

TEST(SessionTest, theSameAccountAgainResumesItsLayoutWithTheFirstListOnlyAndFindsItsChoices)
{
    maintest::Composed composed;
    UI_MainDlg* window = composed.window();
    ASSERT_TRUE(composed.signInAtLoginWindow(maintest::kAnn));
    ASSERT_TRUE(waitUntil([&] { return composed.arrivals("BL_IotManage::sig_UpdateDeviceList") >= 1; }, 15000));
    chooseForPlayback(window, "cam02");
    ASSERT_TRUE(poolIdle());  // the remembered login is written
    ASSERT_TRUE(composed.forceOut());

    // Set after the logout, so the log lines searched below come from the second sign-in alone.
    const testsupport::LogMark again;
    ASSERT_TRUE(composed.signInAtLoginWindow(maintest::kAnn));
    EXPECT_TRUE(again.contains("Same Account, Need To Continue Play"));
    // Read before waiting for the list, because the flag is expected to drop once the first list
    // has been handled.
    EXPECT_TRUE(composed.parts().mainLogin->IsContinuePlay()) << "until the first list";
    ASSERT_TRUE(waitUntil([&] { return composed.arrivals("BL_IotManage::sig_UpdateDeviceList") >= 2; }, 15000));
    uikit::settle();
    EXPECT_FALSE(composed.parts().mainLogin->IsContinuePlay());
    // Asks for a third list within the same session, the one that must not resume the layout
    // again.
    emit window->sig_Refresh();
    ASSERT_TRUE(waitUntil([&] { return composed.arrivals("BL_IotManage::sig_UpdateDeviceList") >= 3; }, 15000));
    uikit::settle();
    // Counts matching lines: a resume with the first list alone gives 1, one with the refreshed
    // list as well would give 2.
    int resumed = 0;
    for (const std::string& line : again.lines())
        resumed += line.find("First Login with Last Account, Need to Continue Play!") != std::string::npos ? 1 : 0;
    EXPECT_EQ(resumed, 1) << "the layout is resumed with the first list only";

    window->slot_ChangeDisplay(DISPLAY_PLAYBACK);
    EXPECT_EQ(maintest::highlightedRows(treeOf(window)), QStringList{"cam02"}) << "the same account finds its choice";
    ASSERT_TRUE(composed.forceOut());
}

TEST(SessionTest, aRefusedCloudSignInReturnsTheLoginWindowToTheAccountPageWithTheNetworkTip)
{
    maintest::Composed composed;
    // The script applies once, so the second attempt at the end gets the cloud's normal answer.
    cloud().script(script("auth", "/account/session/create", R"({"action": "respond", "status": 500, "times": 1,
                                                                   "json": {"code": 500}})"));
    // Only submits the form; this attempt is meant to fail, so the test itself waits for the
    // result.
    ASSERT_TRUE(composed.submitAtLoginWindow(maintest::kAnn));
    UI_MainLogin* login = composed.parts().mainLogin;
    EXPECT_TRUE(waitUntil([&] { return composed.arrivals("ITavrinManage::sig_LoginCB") == 1; }, 15000));
    EXPECT_TRUE(waitUntil([&] { return uikit::childOfType<UI_LoginTips>(login)->isVisible(); }, 5000));
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(loginPage(composed), UI_MainLogin::PageNext);
    EXPECT_FALSE(composed.window()->isVisible());
    EXPECT_EQ(composed.root().state(), WindowManage::SessionState::SignedOut);
    EXPECT_TRUE(composed.signInAtLoginWindow(maintest::kAnn)) << "a new attempt goes through";
    ASSERT_TRUE(composed.forceOut());
}

TEST(SessionTest, theMainWindowsContactEntryOpensTheHelpCentreForTheSignedInUser)
{
    maintest::Composed composed;
    ASSERT_TRUE(composed.signIn(maintest::kAnn));
    // Looked up among the top-level widgets, as it isn't inside the main window. It exists,
    // hidden, before anyone asks for it.
    auto* help = uikit::topLevelOfType<UI_CustomerServiceCenter>();
    ASSERT_NE(help, nullptr);
    // The user id must have reached the help window before it is opened, so it opens for the
    // signed-in user.
    EXPECT_TRUE(waitUntil([&] { return help->ServiceUserId() == maintest::kAnn.userId; }, 15000));
    EXPECT_FALSE(help->isVisible());
    // Emits the window's own signal, the one the menu bar's entry is relayed to, so the path from
    // the root onwards runs as it does for a user.
    emit composed.window()->sig_ContactUs();
    EXPECT_TRUE(waitUntil([&] { return help->isVisible(); }, 15000)) << "shown with the configuration's answer";
    help->hide();
    ASSERT_TRUE(composed.forceOut());
}

TEST(SessionTest, theNetworkNoticeShowsWhileTheProbeFailsAndHidesWhenItAnswersAgain)
{
    maintest::Composed composed;
    UI_NetworkTips* notice = composed.parts().networkTips;
    EXPECT_FALSE(notice->isVisible());
    cloud().setListener("probe", false);
    EXPECT_TRUE(waitUntil([&] { return notice->isVisible(); }, 15000));
    // The wait above only records a failure and goes on, so the listener is switched on again in
    // either case and later tests find the shared cloud answering.
    cloud().setListener("probe", true);
    EXPECT_TRUE(waitUntil([&] { return !notice->isVisible(); }, 15000));
}

}  // namespace
