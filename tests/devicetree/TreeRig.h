#pragma once

// The device tree's test set-up, shared by the tests, the gallery and the benchmark: a
// private test cloud with a device scenario, its accounts refreshed the way the product
// refreshes them, and the panel in a window beside a stand-in page, wired as the main
// window and the composition root wire it. GUI thread only.

#include <memory>
#include <string>

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include "BL_IotManage.h"
#include "Common/DeviceTree.h"
#include "DevicesCloud.h"

class QTreeWidget;
class QTreeWidgetItem;
class UI_DeviceTreeLabel;
class UI_Equipment;

namespace treetest {

extern const devicestest::Account kTree;    // every kind of row
extern const devicestest::Account kEmpty;   // no devices
extern const devicestest::Account kMid;     // 120 devices of every kind
extern const devicestest::Account kMarkup;  // names that look like markup

// The product's refresh with short waits; the maker-server answers of a local cloud land
// well within the announcement delay.
extern const IotRefreshTiming kTiming;

// Starts the session once per program on that scenario (later calls do nothing).
bool startSession(const std::string& scenarioPath, std::string* error);

// Signs the account in (unless it is signed in already) and refreshes its list; the model
// then holds it. Answers the list as the composition root converts it; empty on failure,
// with a test failure.
QVector<DeviceTree_t> refreshed(const devicestest::Account& account, const IotRefreshTiming& timing = kTiming);
// The same, without a new refresh while the model still holds that account's last one.
QVector<DeviceTree_t> listOf(const devicestest::Account& account);

// One row as a user and a drop see it.
struct RowState {
    int nDepth = 0;
    QString sIotId;
    QString sName;       // what the name label shows
    QString sStateText;  // "Online" or "Offline" in the language shown
    bool bOnlineLook = true;
    QString sIcon;       // "camera on", "camera off", "recorder on", "recorder off"
    bool bFriend = false;
    bool bValid = true;
    bool bHaveChild = false;
    QStringList dragList;
    int nStatus = 1;
    bool bHidden = false;
    bool bExpanded = false;
    bool bHighlight = false;

    bool operator==(const RowState& o) const;
    QString toString() const;
};

// A shown panel read as a user sees it, wherever it is shown (the main window too):
QTreeWidget& treeOf(UI_Equipment& panel);
// the first item of that id in tree order (null, and a test failure, when none);
QTreeWidgetItem* itemOf(UI_Equipment& panel, const QString& sIotId);
// its row on screen (its recorder unfolded, scrolled to it);
UI_DeviceTreeLabel* revealRow(UI_Equipment& panel, const QString& sIotId);
// the ids in tree order, channel ids indented by two blanks;
QStringList rowIdsOf(UI_Equipment& panel);
// every row (folded recorders unfolded for a moment, so their channel rows exist).
QVector<RowState> rowsOf(UI_Equipment& panel);

// The panel in a shown window of its own beside a stand-in page; the controller (made on
// first use) wired as the composition root wires it.
class TreeRig final {
public:
    TreeRig();
    ~TreeRig();
    TreeRig(const TreeRig&) = delete;
    TreeRig& operator=(const TreeRig&) = delete;

    UI_Equipment& panel() { return *m_panel; }
    QWidget& page() { return *m_page; }
    QWidget& window() { return *m_window; }
    QTreeWidget& tree() const;

    // The first row (item) of that id in tree order; null (and a test failure) when none.
    UI_DeviceTreeLabel* row(const QString& sIotId) const;
    QTreeWidgetItem* item(const QString& sIotId) const;
    QStringList rowIds() const;  // tree order, channel ids indented by two blanks
    // Every row; folded recorders are unfolded for a moment, so their channel rows exist.
    QVector<RowState> rows() const;
    int rowWidgetsAlive() const;  // after the deferred deletions

    // Shows the row on screen (expands its parent, scrolls to it) so gestures can reach it.
    UI_DeviceTreeLabel* reveal(const QString& sIotId);

    // sig_UpdateDeviceList reaches UpdateDeviceTree with the converted model list, status
    // pushes UpdateIotStatus and permission notices UpdateIotPermission, all queued; the
    // panel's refresh button starts a refresh. The timing counts at the first call only.
    BL_IotManage& controller(const IotRefreshTiming& timing = kTiming);

private:
    std::unique_ptr<QWidget> m_window;
    UI_Equipment* m_panel = nullptr;
    QWidget* m_page = nullptr;
    std::unique_ptr<BL_IotManage> m_controller;
};

// Rows of two panels line by line, for a readable failure.
QString describeDifference(const QVector<RowState>& actual, const QVector<RowState>& expected);

}  // namespace treetest
