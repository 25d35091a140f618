// The login window in the gallery (login/): the window on its pages, with the overlay and
// with a toast, the filled account page, the app page, the region picker opened for the
// United States, the long toast, the popup tip, the code dialog counting, ready and with
// an error, the notices of each type and a long one, and the help centre with its tip.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Common/Translate.h"
#include "Gallery.h"
#include "LoginTestSupport.h"
#include "UI/Login/UI_CustomerServiceCenter.h"
#include "UI/Login/UI_DownloadApp.h"
#include "UI/Login/UI_LoginNext.h"
#include "UI/Login/UI_LoginTips.h"
#include "UI/Login/UI_MainLogin.h"
#include "UI/Login/UI_UpgradeNotice.h"
#include "UI/Login/UI_VerificationCode.h"
#include "UI/MainWindow/UI_PopupTips.h"
#include "UiKit.h"

namespace {

using logintest::area;

// The area values (49, "eu") match the "DE" area handed to slot_LoginLast beside this account, so
// the page sees one consistent country. The picture is twice as wide as high, which puts a
// non-square avatar on the page.
LoggedInfo_t lastAccount()
{
    LoggedInfo_t info;
    info.nCountryCode = 49;
    info.sRegion = "eu";
    info.sAccount = "ann@example.com";
    info.sPassword = "not-shown";
    info.sHeadPath = logintest::makePicture("gallery-avatar", {200, 100}, QColor(220, 150, 40));
    return info;
}

// Builds a new window for each picture, so no page, text or toast carries over from one entry to
// the next. `prepare` runs before the shot and selects the page and state.
QImage window(const std::function<void(UI_MainLogin&)>& prepare)
{
    UI_MainLogin login;
    login.move(0, 0);
    prepare(login);
    return gallery::shot(login, 100);
}

// Looks the fields up by object name below `root`, so it serves both the whole login window and a
// bare UI_LoginNext. Real key events are used, so what ends up in the fields has passed their
// input checks.
void fill(QWidget& root)
{
    QTest::keyClicks(root.findChild<QLineEdit*>("lineEdit_User"), "ann@example.com");
    QTest::keyClicks(root.findChild<QLineEdit*>("lineEdit_Pwd"), "Ann#pass");
}

// The code dialog after `ticks` seconds of its countdown, with the digits typed.
QImage codeDialog(const QString& account, int ticks, const QString& digits, int error = -1)
{
    UI_VerificationCode dialog;
    dialog.ShowVerification(account);
    // Fires the countdown timer by hand, so a picture at 37 or 120 ticks needs no real waiting.
    uikit::fire(dialog.findChild<QTimer*>(), ticks);
    // Cell names count from 1 and the string from 0: "12" puts 1 in lineEdit_1 and 2 in
    // lineEdit_2, and an empty string leaves the cells alone. More digits than cells would make
    // findChild return null.
    for (int i = 0; i < digits.size(); ++i)
        dialog.findChild<QLineEdit*>(QString("lineEdit_%1").arg(i + 1))->setText(digits.mid(i, 1));
    // The default -1 means no error, so 0 still counts as an error code. It is set after the
    // digits, so the picture shows the state that follows a full entry.
    if (error >= 0)
        dialog.SetCodeError(error);
    return gallery::shot(dialog);
}

QImage notice(const QString& text, int type)
{
    UI_UpgradeNotice notice;
    notice.SetNoticeType(text, type);
    return gallery::shot(notice);
}

QString upgradeText(const QString& notes)
{
    return trKey("Version") + QStringLiteral(": V1.2.0\n\n") + notes;
}

// The constant exists for its initialiser, which registers the entries during static
// initialisation. The widgets are built inside the lambdas, so building this list creates none
// before there is an application object.
const int registered = gallery::add({
    {"login", "window_account_page",
     [] { return window([](UI_MainLogin& w) { w.slot_LoginNext(area("US")); }); }},
    {"login", "window_last_account",
     [] { return window([](UI_MainLogin& w) { w.slot_LoginLast(lastAccount(), area("DE")); }); }},
    {"login", "window_logging_in",
     [] {
         return window([](UI_MainLogin& w) {
             w.slot_LoginNext(area("US"));
             w.slot_Logging();
         });
     }},
    {"login", "window_wrong_password",
     [] {
         return window([](UI_MainLogin& w) {
             // The account page has to be chosen first, because `fill` types into its fields.
             w.slot_LoginNext(area("US"));
             fill(w);
             w.slot_PwdWrong();
         });
     }},
    {"login", "account_page_filled",
     [] {
         UI_LoginNext page;
         page.setAreaInfo(area("GB"));
         page.show();
         fill(page);
         return gallery::shot(page);
     }},
    {"login", "app_page",
     [] {
         UI_DownloadApp page;
         return gallery::shot(page);
     }},
    {"login", "region_picker_us",
     [] {
         // Does not use `window`, because the picker needs a click on a window that is already up
         // and a picture of the screen.
         UI_MainLogin login;
         login.move(0, 0);
         login.slot_LoginNext(area("US"));
         uikit::settle(100);
         // Opened after the window is up: raising the window later would cover the pop-up.
         auto* region = login.findChild<QLineEdit*>("lineEdit_Region");
         // The button is searched below the region field, not below the window: the password field
         // has a button of the same name.
         QTest::mouseClick(region->findChild<QPushButton*>("pushButton_Action"), Qt::LeftButton);
         uikit::settle(200);
         // The rectangle is in screen coordinates and covers x 900 to 1379 and y 200 to 839, so it
         // depends on the window standing at (0, 0).
         return uikit::grabScreen(QRect(900, 200, 480, 640));
     }},
    {"login", "toast_unregistered",
     [] {
         UI_LoginTips tips;
         tips.ShowTips(TIPS_UNREGISTERED, false);
         return gallery::shot(tips);
     }},
    {"login", "code_dialog_counting", [] { return codeDialog("13812345678", 37, "12"); }},
    {"login", "code_dialog_ready", [] { return codeDialog("greta@example.com", 120, ""); }},
    {"login", "code_dialog_error",
     [] { return codeDialog("greta@example.com", 5, "123456", CODE_WRONG); }},
    {"login", "notice_server_stop",
     [] {
         // The two-argument form of arg fills %1 and %2 in one pass, so a translation may place
         // the two times in either order.
         return notice(trKey("Server Stop Context%1%2").arg("2027-01-02 03:00", "2027-01-02 05:00"), _ServerStop);
     }},
    {"login", "notice_upgrade_optional",
     [] { return notice(upgradeText("Faster start-up and fixes for live view."), _EnableUpgrade); }},
    {"login", "notice_upgrade_forced",
     [] { return notice(upgradeText("This version is required to keep signing in."), _ForceUpgrade); }},
    {"login", "notice_long",
     [] {
         QStringList notes;
         for (int i = 1; i <= 14; ++i)
             notes << QString("%1. The player keeps its picture after a reconnect of camera %1.").arg(i);
         return notice(upgradeText(notes.join("\n")), _EnableUpgrade);
     }},
    {"login", "help_center_copied",
     [] {
         UI_CustomerServiceCenter help;
         // The position is tied to the grab below, which starts at (560, 280), 40 pixels left of
         // and 20 above this point. Move both together.
         help.move(600, 300);
         help.HandleNavlo();
         uikit::settle(100);
         QTest::mouseClick(help.findChild<QPushButton*>("pushButton_copyEmail"), Qt::LeftButton);
         uikit::settle(150);
         return uikit::grabScreen(QRect(560, 280, 422, 270));
     }},
    {"login", "popup_tip",
     [] {
         UI_PopupTips tip;
         tip.SetTipsText(trKey("Successful replication"));
         // The argument is the display time in seconds, so the shot has to follow at once.
         tip.ShowPopupTips(1);
         return gallery::shot(tip);
     }},
});

}  // namespace
