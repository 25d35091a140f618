#pragma once

// The device-action controller: asks the cloud to reboot a device and logs the outcome.
// Lives on the GUI thread; the slot is called there, the answers arrive on threads of the
// cloud API client and only log.

#include <QObject>
#include <QString>

class BL_DeviceManage final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(BL_DeviceManage)

public:
    explicit BL_DeviceManage(QObject* parent = nullptr);

public slots:
    // Sends the reboot call and returns true; a device shared to the account without the
    // device-management right is refused here, nothing is sent and the answer is false.
    bool slot_RebootDevice(QString sIotId);
};
