#pragma once

// Page 3 of the main window: the account's own devices as cards, nine a page, paged by the
// switcher under the grid, each card offering a reboot that is confirmed first and then
// followed on the page's progress window. Reads the device model; asks for reboots and
// property fetches only through its signals, which the main window relays. GUI thread.

#include <array>

#include <QVector>
#include <QWidget>

#include "Common/DeviceTree.h"

class UI_DevInfoCard;
class UI_RebootProgressWidget;

namespace Ui {
class UI_DeviceManageStackWidget;
}

class UI_DeviceManageStackWidget : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_DeviceManageStackWidget)

public:
    explicit UI_DeviceManageStackWidget(QWidget* parent = nullptr);
    ~UI_DeviceManageStackWidget() override;

    // Keeps the account's own devices of the list (a recorder with a shared channel is not
    // its own); shows nothing until RefreshPage.
    void SetDeviceList(QVector<DeviceTree_t> list);
    // Shows just that device, on page 1.
    void SetDevice(QString sIotId);
    // Fills the page shown last, clamped to the pages the list now has, and names it in the
    // switcher; without devices nine blanks and page 0.
    void RefreshPage();
    // Fills that page, clamped to 1 and the number of pages, and keeps it as the page shown.
    void ShowPage(int page);
    // Sign-out: no devices, cards hidden, confirmations closed, the reboot progress ended.
    void ClearDeviceList();
    // A status push: that device's card takes the state (1 online, 3 offline).
    void setUpdateIotStatus(QString sIotId, int nStatus);
    // A reboot that will not happen: its progress ends as failed.
    void setRebootFailed(QString sIotId);

signals:
    // A reboot was confirmed on a card; emitted after the progress window has started.
    void sig_RebootDevice(QString sIotId);
    // The progress window asks for the device's properties to be fetched again.
    void sig_ReqIotPro(QString sIotId);

private:
    int pageCount() const;
    void fillPage(int page);

    Ui::UI_DeviceManageStackWidget* ui = nullptr;
    QVector<DeviceTree_t> m_vecDeviceList;
    // The nodes came from a device list (the page keeps only own devices), not from an id
    // alone: a card may fall back on them while the model lacks the device.
    bool m_bNodesFromList = false;
    int m_nCurPage = 1;
    int m_nPageCount = 0;
    std::array<UI_DevInfoCard*, 9> m_pCards{};
    UI_RebootProgressWidget* m_pRebootProgress = nullptr;
};
