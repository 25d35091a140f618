#pragma once

// The device-action controller: asks the cloud to reboot a device and reports a reboot
// that will not happen. Lives on the GUI thread: the slot is called there and the signal
// is emitted there; the answers arrive on threads of the cloud API client.

#include <memory>

#include <QObject>
#include <QString>

class BL_DeviceManage final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(BL_DeviceManage)

public:
    explicit BL_DeviceManage(QObject* parent = nullptr);
    ~BL_DeviceManage() override;

    // What the cloud API's completions share with the controller; defined in the source.
    struct Guard;

signals:
    // Once for each request that is refused here (a device shared without the
    // device-management right), by the cloud, or fails on the way; never after the
    // controller is gone.
    void sig_RebootFailed(QString sIotId);

public slots:
    // Sends the reboot call and returns true; a device the model knows as shared without
    // the device-management right is refused here: nothing is sent, sig_RebootFailed
    // follows and the answer is false.
    bool slot_RebootDevice(QString sIotId);

private:
    std::shared_ptr<Guard> m_guard;
};
