// The device-management page in the gallery (devicemanage/), from real refreshes of this
// folder's scenario against a private test cloud: a full page, the last page of 120, an
// empty account, a shared device, markup, the confirmation over the page, the progress
// at its stages and endings, and the main window on this page.

#include <algorithm>
#include <cstdio>
#include <functional>

#include <QPushButton>
#include <QRect>

#include <glog/logging.h>

#include "DeviceManageSession.h"
#include "Gallery.h"
#include "IotModel.h"
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_DeviceManageStackWidget.h"
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_RebootProgressWidget.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UI/MainWindow/UI_MenuBar.h"
#include "UiKit.h"

using namespace devicemanagetest;

namespace {

// The page at the size it has in a 1600 x 900 main window.
constexpr int kPageWidth = 1338;
constexpr int kPageHeight = 813;

bool refreshed(const devicestest::Account& account)
{
    // The refreshes log every answer; the gallery prints only warnings and worse.
    FLAGS_minloglevel = std::max(FLAGS_minloglevel, int(google::GLOG_WARNING));
    std::string error;
    if (!startSession(&error) || !refreshAccount(account, &error)) {
        std::printf("devicemanage gallery: %s\n", error.c_str());
        return false;
    }
    return true;
}

QImage pageOf(const devicestest::Account& account, const std::function<void(UI_DeviceManageStackWidget&)>& show)
{
    if (!refreshed(account))
        return QImage();
    UI_DeviceManageStackWidget page;
    page.resize(kPageWidth, kPageHeight);
    page.SetDeviceList(deviceList());
    page.RefreshPage();
    if (show)
        show(page);
    return gallery::shot(page, 150);
}

QImage confirmation()
{
    if (!refreshed(kEve))
        return QImage();
    UI_DeviceManageStackWidget page;
    page.setGeometry(200, 100, kPageWidth, kPageHeight);
    page.SetDeviceList(deviceList());
    page.RefreshPage();
    page.show();
    uikit::settle(100);
    // The pop-up over the page: the page is not raised again after the click.
    uikit::click(uikit::child<QPushButton>(uikit::child<QWidget>(&page, "WidgetDevice1"), "RebootButton"));
    uikit::settle(150);
    return uikit::grabScreen(page.frameGeometry());
}

// The main window as the bar's button leaves it on this page, given the account's list.
QImage mainWindow()
{
    if (!refreshed(kEve))
        return QImage();
    UI_MainDlg window;
    AccountInfo_t info;
    info.nick_name = QStringLiteral("Eve");
    window.SetUserInfo(info);
    uikit::click(uikit::child<QPushButton>(uikit::child<UI_MenuBar>(&window, "widget_MenuBar"),
                                           "pushButton_DeviceSetting"));
    window.UpdateDeviceList(deviceList());
    return gallery::shot(window, 150);
}

// The progress window after `ticks` ticks of a reboot, and then `ending`.
QImage progress(int ticks, const std::function<void(UI_RebootProgressWidget&)>& ending = nullptr)
{
    UI_RebootProgressWidget window;
    window.SetTickMs(3600 * 1000);
    window.StartReboot("gallery-device");
    for (int i = 0; i < ticks; ++i)
        window.UpdateProgress();
    if (ending)
        ending(window);
    return gallery::shot(window);
}

const int registered = gallery::add({
    {"devicemanage", "page_full", [] { return pageOf(kEve, nullptr); }},
    {"devicemanage", "page_last_of_120",
     [] { return pageOf(kIda, [](UI_DeviceManageStackWidget& page) { page.ShowPage(14); }); }},
    {"devicemanage", "page_empty_account", [] { return pageOf(kZed, nullptr); }},
    {"devicemanage", "page_shared_device",
     [] { return pageOf(kEve, [](UI_DeviceManageStackWidget& page) { page.SetDevice("eve-helper"); }); }},
    {"devicemanage", "page_markup", [] { return pageOf(kMia, nullptr); }},
    {"devicemanage", "confirmation", confirmation},
    {"devicemanage", "main_window", mainWindow},
    {"devicemanage", "progress_1", [] { return progress(0); }},
    {"devicemanage", "progress_22", [] { return progress(43); }},
    {"devicemanage", "progress_100",
     [] {
         return progress(43, [](UI_RebootProgressWidget& window) {
             IotModel::getInstance()->SetRebootStatus("gallery-device", 1);
             window.UpdateProgress();
         });
     }},
    {"devicemanage", "progress_timed_out", [] { return progress(120); }},
    {"devicemanage", "progress_failed",
     [] { return progress(60, [](UI_RebootProgressWidget& window) { window.setRebootFailed("gallery-device"); }); }},
});

}  // namespace
