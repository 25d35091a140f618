// The device tree in the gallery (devicetree/), 208 px wide as the main window holds it,
// on lists refreshed from a private test cloud: the whole tree with a recorder open and a
// channel highlighted, a search, an empty account and a list with offline devices.

#include <cstdio>

#include <QImage>
#include <QTreeWidget>

#include "Gallery.h"
#include "TreeRig.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UI/MainWindow/DeviceTree/UI_EquipmentLineEdit.h"
#include "UiKit.h"

using namespace treetest;

namespace {

constexpr int kWidth = 208;
constexpr int kHeight = 640;

// The list of an account, or nothing when the session cannot start.
bool listed(const devicestest::Account& account, QVector<DeviceTree_t>* list)
{
    std::string error;
    if (!startSession(DEVICETREE_SCENARIO, &error)) {
        std::fprintf(stderr, "device tree screens: %s\n", error.c_str());
        return false;
    }
    *list = listOf(account);
    return true;
}

QImage panelShot(const devicestest::Account& account, const std::function<void(UI_Equipment&)>& arrange)
{
    QVector<DeviceTree_t> list;
    if (!listed(account, &list))
        return QImage();
    UI_Equipment panel;
    panel.setFixedSize(kWidth, kHeight);
    panel.UpdateDeviceTree(list);
    if (arrange)
        arrange(panel);
    return gallery::shot(panel, 120);
}

QImage fullTree()
{
    return panelShot(kTree, [](UI_Equipment& panel) {
        panel.UpdateLiveFocusIot("nvr-c12");
        auto* tree = panel.findChild<QTreeWidget*>("treeWidget");
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == "nvr")
                tree->topLevelItem(i)->setExpanded(true);
        }
    });
}

QImage searching()
{
    return panelShot(kTree, [](UI_Equipment& panel) {
        auto* box = panel.findChild<UI_EquipmentLineEdit*>("lineEdit");
        box->setText("Ga");
        uikit::pressKey(box, Qt::Key_Return);
    });
}

QImage emptyAccount()
{
    return panelShot(kEmpty, nullptr);
}

QImage offlineDevices()
{
    return panelShot(kMid, [](UI_Equipment& panel) {
        // Two pushes on top of the list's own offline camera.
        panel.UpdateIotStatus("mid-001", 3);
        panel.UpdateIotStatus("mid-004", 3);
    });
}

const int registered = gallery::add({
    {"devicetree", "full_tree", fullTree},
    {"devicetree", "searching", searching},
    {"devicetree", "empty_account", emptyAccount},
    {"devicetree", "offline_devices", offlineDevices},
});

}  // namespace
