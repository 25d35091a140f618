// The main window's screens in the gallery (main/): the window, the top bar with a
// nickname, a masked phone number and a masked e-mail address, maximised, and the
// forced-logout notice.

#include <QImage>

#include "Gallery.h"
#include "UI/MainWindow/UI_ForceLogout.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UI/MainWindow/UI_MenuBar.h"

namespace {

AccountInfo_t account(const char* nickname, const char* name)
{
    AccountInfo_t info;
    info.nick_name = QString::fromUtf8(nickname);
    info.account = QString::fromUtf8(name);
    return info;
}

QImage mainWindow()
{
    UI_MainDlg window;
    window.SetUserInfo(account("Ann", "ann@example.com"));
    return gallery::shot(window, 100);
}

QImage menuBar(const AccountInfo_t& info, bool bMaximised)
{
    UI_MenuBar bar;
    bar.SetUserInfo(info);
    bar.SetMaxButtonState(bMaximised);
    return gallery::shot(bar);
}

QImage forceLogout()
{
    UI_ForceLogout notice;
    return gallery::shot(notice);
}

const int registered = gallery::add({
    {"main", "main_window_empty_tree", [] { return mainWindow(); }},
    {"main", "menubar_nickname", [] { return menuBar(account("小安 Ann", "ann@example.com"), false); }},
    {"main", "menubar_masked_phone", [] { return menuBar(account("", "13800138000"), false); }},
    {"main", "menubar_masked_email", [] { return menuBar(account("", "annabel@example.com"), false); }},
    {"main", "menubar_maximised", [] { return menuBar(account("Ann", "ann@example.com"), true); }},
    {"main", "force_logout_notice", [] { return forceLogout(); }},
});

}  // namespace
