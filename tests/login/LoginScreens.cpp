// The login window in the gallery (login/): the window on its pages, with the overlay and
// with a toast, the filled account page, the app page, the region picker opened for the
// United States, the long toast and the popup tip.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "Common/Translate.h"
#include "Gallery.h"
#include "LoginTestSupport.h"
#include "UI/Login/UI_DownloadApp.h"
#include "UI/Login/UI_LoginNext.h"
#include "UI/Login/UI_LoginTips.h"
#include "UI/Login/UI_MainLogin.h"
#include "UI/MainWindow/UI_PopupTips.h"
#include "UiKit.h"

namespace {

using logintest::area;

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

QImage window(const std::function<void(UI_MainLogin&)>& prepare)
{
    UI_MainLogin login;
    login.move(0, 0);
    prepare(login);
    return gallery::shot(login, 100);
}

void fill(QWidget& root)
{
    QTest::keyClicks(root.findChild<QLineEdit*>("lineEdit_User"), "ann@example.com");
    QTest::keyClicks(root.findChild<QLineEdit*>("lineEdit_Pwd"), "Ann#pass");
}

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
         UI_MainLogin login;
         login.move(0, 0);
         login.slot_LoginNext(area("US"));
         uikit::settle(100);
         // Opened after the window is up: raising the window later would cover the pop-up.
         auto* region = login.findChild<QLineEdit*>("lineEdit_Region");
         QTest::mouseClick(region->findChild<QPushButton*>("pushButton_Action"), Qt::LeftButton);
         uikit::settle(200);
         return uikit::grabScreen(QRect(900, 200, 480, 640));
     }},
    {"login", "toast_unregistered",
     [] {
         UI_LoginTips tips;
         tips.ShowTips(TIPS_UNREGISTERED, false);
         return gallery::shot(tips);
     }},
    {"login", "popup_tip",
     [] {
         UI_PopupTips tip;
         tip.SetTipsText(trKey("Successful replication"));
         tip.ShowPopupTips(1);
         return gallery::shot(tip);
     }},
});

}  // namespace
