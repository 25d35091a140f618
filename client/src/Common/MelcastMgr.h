#pragma once

// Turns the device pushes of the connection channel into Qt signals carrying the device
// id, the new value and the time. Created, registered and destroyed on the GUI thread;
// the channel calls onConnectStateChange, acceptsTopic and onCommand on its own thread,
// so every signal is emitted there and reaches GUI-thread receivers queued.

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "melcast/IMelcast.h"

class QJsonObject;
class QTimer;

class MelcastMgr final : public QObject, public IChannelConnectListener, public IMobileDownstreamListener {
    Q_OBJECT
    Q_DISABLE_COPY(MelcastMgr)

public:
    MelcastMgr();
    ~MelcastMgr() override;

    // Adds both listeners to the channel (again after each sign-in: the channel keeps one
    // registration per listener, so pushes still arrive once) and starts the timer.
    void RegisterListeners();
    // Takes both listeners off the channel at logout, so no push of the old session
    // reaches the models; the next sign-in registers them again.
    void UnregisterListeners();
    // The channel's last reported state; 1 (not connected) until it reports one.
    int ConnectState() const { return m_nConnectState.load(); }

    void onConnectStateChange(int state) override;
    bool acceptsTopic(const std::string& topic) override;
    void onCommand(const std::string& topic, const std::string& payload) override;

signals:
    void sig_AlertEvent(QString sIotId, qlonglong nTime, QString sEventName);
    void sig_UpdateDeviceState(QString sIotId, int nStatus, qlonglong nTime);
    void sig_BindNotify(QString sIotId, int owned, QString sOperation);
    void sig_PTZ_Status(QString sIotId, int ptzStatus, qlonglong nTime);
    void sig_PtzSpeed(QString sIotId, int ptzStatus, qlonglong nTime);
    void sig_OneClickMasking(QString sIotId, int nOneClickMasking, qlonglong nTime);
    void sig_RemainConnNum(QString sIotId, int nRemainConnNum, qlonglong nTime);
    void sig_StorageStatus(QString sIotId, int nStatus, qlonglong nTime);

public slots:
    void slot_ReRegiste();

private:
    void dispatchEvents(const std::string& topic, const QJsonObject& params);
    void dispatchStatus(const std::string& topic, const QJsonObject& params);
    void dispatchBindNotify(const std::string& topic, const QJsonObject& params);
    void dispatchProperties(const std::string& topic, const QJsonObject& params);
    static void dropMalformed(const std::string& topic, const QString& fault);
    static bool readDeviceId(const std::string& topic, const QJsonObject& holder, QString* sIotId);
    // The time of a push in milliseconds; nothing (and the push dropped and logged) for a
    // number beyond the 64-bit range.
    static std::optional<qlonglong> readTime(const std::string& topic, const QJsonValue& value);

    std::atomic<int> m_nConnectState{MELCAST_STATE_DISCONNECTED};
    std::unique_ptr<QTimer> m_pReRegisterTimer;
};
