#pragma once

// One device on the device-management page: name, type, state, id, IP and MAC address,
// uptime, and the Reboot button with its confirmation pop-up. Filled from the device
// model; a card whose grid cell holds no device shows a black blank. GUI thread.

#include <QString>
#include <QWidget>

struct DeviceTree_t;
class UI_RebootPopupWindow;

namespace Ui {
class UI_DevInfoCard;
}

class UI_DevInfoCard : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_DevInfoCard)

public:
    explicit UI_DevInfoCard(QWidget* parent = nullptr);
    ~UI_DevInfoCard() override;

    // Fills the card from the device model; an empty id hides it. A device the model does
    // not know offers no Reboot.
    void SetDevInfo(const QString& sIotId);
    // The same for a device of the page's own list: when the model does not know it (a
    // refresh is filling the model), name, kind and state come from the node, and the
    // device counts as the account's own.
    void SetDevInfo(const DeviceTree_t& node);
    void ShowBlank();
    // 0 camera online, 1 camera offline, 2 recorder online, 3 recorder offline; other
    // values change nothing.
    void SetDevState(int type);
    // A status push for the device shown: 1 online, 3 offline; other values change nothing.
    void SetStatus(int nStatus);
    // Closes the confirmation without an answer.
    void CloseRebootPopup();
    // The device shown; empty while blank or hidden.
    QString IotId() const { return m_sIotId; }

signals:
    // The user confirmed the reboot of the device shown.
    void sig_RebootDevice(QString iotId);

public slots:
    void slot_ShowRebootPopupWindows();
    // 0 close, 1 Cancel Reboot, 2 Reboot Now.
    void slot_HandlePupupWindowButtonEvent(int type);

private:
    void fill(const QString& sIotId, const DeviceTree_t* pNode);
    void showDevice(const QString& sIotId);
    void setInfoLine(class QLabel* label, const char* sKey, const QString& sValue);
    void applyStatus(int nStatus);

    Ui::UI_DevInfoCard* ui = nullptr;
    UI_RebootPopupWindow* m_pRebootPopup = nullptr;
    QString m_sIotId;
    bool m_bRecorder = false;
    int m_nState = -1;  // the SetDevState value shown; -1 before the first
};
