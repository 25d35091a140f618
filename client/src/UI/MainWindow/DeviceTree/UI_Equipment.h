#pragma once

// The device tree panel at the left of the main window: the account's devices, with the
// channels of recorders and the lenses of dual-lens cameras below them, a search box and a
// refresh button. A double click opens a device on the current page, a row released over a
// page hands that page the row's devices, and the device of the current page is
// highlighted. The panel keeps no device data of its own: each list brings it up to date,
// and it asks the device model only which devices are dual-lens ones and a lens's camera
// name. It calls no controller: the main window relays its signals and calls its operations.
//
// GUI thread only. Signals leave synchronously from a row's mouse handler or a button, and
// their receivers may call back into the panel, UpdateDeviceTree included.

#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include "Common/DeviceTree.h"
#include "Common/DisplayWidgetStyle.h"

class QTimer;
class QTreeWidgetItem;
class UI_DeviceTreeEmpty;
class UI_DeviceTreeLabel;

namespace Ui {
class UI_Equipment;
}

class UI_Equipment final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_Equipment)

public:
    explicit UI_Equipment(QWidget* parent = nullptr);
    ~UI_Equipment() override;

    // Shows the list: afterwards the rows are those a fresh panel would build from it, all
    // folded and scrolled to the top, the current page's device highlighted (none on the
    // device-management page) and the last search applied again. Rows of devices that
    // stay are kept, so a drag that began on one survives the update. An empty list also
    // empties the search box.
    void UpdateDeviceTree(const QVector<DeviceTree_t>& list);
    // Remember (the first three) and highlight the current page's device; an empty id
    // clears every highlight.
    void UpdateLiveFocusIot(const QString& sIotId);
    void UpdateCurPlaybackIot(const QString& sIotId);
    void UpdateCurMsgIot(const QString& sIotId);
    void UpdateCurDeviceIot(const QString& sIotId);
    // A pushed online (1) or offline (3) state for the rows of that id; other values
    // change nothing. A drop from those rows follows the state shown.
    void UpdateIotStatus(const QString& sIotId, int nStatus);
    // The stored share permissions of a device changed. No row shows a permission, so the
    // rows stay; a device no longer shared leaves with the refresh its unbinding starts.
    void UpdateIotPermission(const QString& sIotId);

signals:
    void sig_Refresh();
    void sig_TreeDoubleClick(QString sIotId);
    void sig_FoldTreeItem(QString sIotId);  // declared for the main window; never emitted
    // After every left release of a valid row: pos is the global cursor position,
    // fullList the row's devices, list those of them whose rows show online (a channel
    // row: its channel, unfiltered).
    void sig_DragList(QPoint pos, QStringList list, QStringList fullList);
    void sig_ShowDevInfoCard(QString sIotId);

public slots:
    void slot_DragList(QPoint pos, QStringList list);
    // The page now shown; it changes which devices get rows at the next list.
    void slot_ChangeDisplay(DisplayWidgetStyle style);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct RowSpec;  // a row as a node asks for it
    class Item;      // a tree item with its row

    static Item* itemOf(QTreeWidgetItem* item);
    static UI_DeviceTreeLabel* rowOf(QTreeWidgetItem* item);

    void onRefreshClicked();
    void FoldTreeItem(const QString& sIotId);
    void onSearchDevice(const QString& sText);
    QString GetChannelName(const DeviceTree_t& ch, const QSet<QString>& lensIds) const;
    QVector<RowSpec> rowSpecs(const QVector<DeviceTree_t>& list) const;
    void syncRows(QTreeWidgetItem* parent, const QVector<RowSpec>& specs, int& nMaxWidth);
    void insertRows(QTreeWidgetItem* parent, int nAt, const RowSpec* specs, int nCount, int& nMaxWidth);
    void attachRow(Item* item);
    int measureWidth(const RowSpec& spec);
    void clearRows();
    void highlightRows(const char* sWhat, const QString& sIotId);
    void placePlaceholder();

    Ui::UI_Equipment* ui = nullptr;
    UI_DeviceTreeEmpty* m_pDeviceTreeEmpty = nullptr;
    QTimer* m_pRefreshUnblock = nullptr;  // "refreshUnblockTimer": lets refresh clicks through again
    UI_DeviceTreeLabel* m_pMeasure[2] = {};  // hidden offline and online rows: size rows not made yet
    int m_nRowHeight = 0;
    QString m_sLiveFocusIotId;
    QString m_sPlaybackIotId;
    QString m_sMsgIotId;
    DisplayWidgetStyle m_nDisplayStyle = DISPLAY_LIVE;
    QString m_sSearch;  // the text last searched for; applied again to every new list
};
