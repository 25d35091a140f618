// The main window with the personal centre's popup open under the menu button, and with
// the user-information editor shown from the nickname button, in the gallery (main/).

#include <QApplication>
#include <QImage>
#include <QPushButton>

#include "Common/DeviceTree.h"
#include "Gallery.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UiKit.h"

namespace {

AccountInfo_t ann()
{
    AccountInfo_t info;
    info.nick_name = QString::fromUtf8("小安 Ann");
    info.account = QStringLiteral("ann@example.com");
    info.user_id = QStringLiteral("u-20231107");
    info.mail = QStringLiteral("ann@example.com");
    info.phone = QStringLiteral("13800138000");
    return info;
}

// The window shown, then one of the bar's buttons clicked, and the screen grabbed with
// the window that the click opened over it (`opened`, centred on the window when `centre`:
// a window manager places the editor so).
QImage windowWith(const char* button, const char* opened, bool centre)
{
    UI_MainDlg window;
    window.move(0, 0);
    window.SetUserInfo(ann());
    window.UpdateDeviceList({});
    window.show();
    uikit::settle(100);
    window.findChild<QPushButton*>(button)->click();
    QWidget* shown = uikit::shownWindow(opened);
    if (shown == nullptr)
        return QImage();
    if (centre)
        shown->move(window.geometry().center() - shown->rect().center());
    shown->raise();
    uikit::settle(150);
    const QImage shot = uikit::grabScreen(window.frameGeometry());
    uikit::hideModalWindows();
    return shot;
}

const int registered = gallery::add({
    {"main", "main_window_personal_centre", [] { return windowWith("pushButton_menu", "UI_PersonalCenter", false); }},
    {"main", "main_window_user_editor", [] { return windowWith("pushButton_UserInfo", "UI_EditUserInfo", true); }},
});

}  // namespace
