// The main window's screens in the gallery (main/): the window with an account's tree and
// with an empty one, the top bar with a nickname, a masked phone number and a masked
// e-mail address, maximised, and the forced-logout notice.

#include <QImage>
#include <QTreeWidget>

#include "Common/DeviceTree.h"
#include "Common/IotModel.h"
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

Iot_DeviceInfo device(const char* sIotId, const char* sNickName, int nStatus, int nOwned = 1)
{
    Iot_DeviceInfo info;
    info.sIotId = sIotId;
    info.sCategoryKey = "Camera";
    info.sProductModel = "C1";
    info.sNickName = QString::fromUtf8(sNickName);
    info.nStatus = nStatus;
    info.nOwned = nOwned;
    return info;
}

// An account of every kind of row: cameras on- and offline, a recorder with two channels
// and a camera shared by another user.
void fillDeviceModel()
{
    IotModel* model = IotModel::getInstance();
    model->ClearDeviceList();
    model->AddDevice(device("cam01", "Front door", 1));
    model->AddDevice(device("cam02", "Garden", 1));
    Iot_DeviceInfo recorder = device("nvr01", "Shop", 1);
    recorder.sCategoryKey = "NVR";
    recorder.sProductModel = "N4";
    const char* const channels[] = {"Counter", "Store room"};
    for (int i = 0; i < 2; ++i) {
        Iot_DeviceInfo channel = device(i == 0 ? "nvr01-c1" : "nvr01-c2", channels[i], 1);
        channel.sParentIotId = "nvr01";
        channel.nChannelNum = i + 1;
        recorder.vecSubDev << channel;
    }
    model->AddDevice(recorder);
    model->AddDevice(device("cam05", "Garage", 3));
    model->AddDevice(device("cam06", "Neighbour's porch", 1, 0));
}

QImage mainWindow(bool bDevices)
{
    UI_MainDlg window;
    window.SetUserInfo(account("Ann", "ann@example.com"));
    if (bDevices) {
        fillDeviceModel();
        window.UpdateDeviceList(MakeDeviceTreeList(IotModel::getInstance()->GetDeviceList()));
        auto* tree = window.findChild<QTreeWidget*>("treeWidget");
        tree->expandAll();
    } else {
        window.UpdateDeviceList({});  // an account without devices
    }
    const QImage shot = gallery::shot(window, 100);
    IotModel::getInstance()->ClearDeviceList();
    return shot;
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
    {"main", "main_window_tree", [] { return mainWindow(true); }},
    {"main", "main_window_empty_tree", [] { return mainWindow(false); }},
    {"main", "menubar_nickname", [] { return menuBar(account("小安 Ann", "ann@example.com"), false); }},
    {"main", "menubar_masked_phone", [] { return menuBar(account("", "13800138000"), false); }},
    {"main", "menubar_masked_email", [] { return menuBar(account("", "annabel@example.com"), false); }},
    {"main", "menubar_maximised", [] { return menuBar(account("Ann", "ann@example.com"), true); }},
    {"main", "force_logout_notice", [] { return forceLogout(); }},
});

}  // namespace
