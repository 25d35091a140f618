#pragma once

// The device-list controller: fetches the account's devices with their status and
// properties from the cloud API into IotModel, asks the maker's server for hidden recorder
// channels, share permissions and cloud-storage state, and announces the finished list;
// status pushes and property requests keep the model fresh between refreshes. A list
// request that fails, is refused or brings no list within the wait ends the refresh
// unannounced, and the model keeps the last list.
//
// Lives on the GUI thread: every public function and slot is called there, and every signal
// is emitted there, except sig_SearchOver, which the cloud API's thread emits (queued to
// the controller). Cloud answers arrive on the cloud API's threads and only write IotModel.

#include <functional>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>

class IParvex;
class NetworkHandler;
class QTimer;

// The waits of a refresh. The product keeps the defaults; tests shorten them.
struct IotRefreshTiming {
    int nPollMs = 200;             // poll for the property answers
    int nMaxTicks = 50;            // the poll gives up after this many ticks
    int nAnnounceDelayMs = 2000;   // the maker-server answers get this long before the list is announced
};

class BL_IotManage final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(BL_IotManage)

public:
    // Sends through the process-wide cloud API client of ParvexMgr.
    explicit BL_IotManage(QObject* parent = nullptr);
    // Sends through the given client, which must outlive every request posted here.
    BL_IotManage(IParvex* client, const IotRefreshTiming& timing, QObject* parent = nullptr);
    ~BL_IotManage() override;

    // Starts a refresh unless one is under way (then only logs "UpdateDeviceList Is Loadding...").
    void UpdateDeviceList();

    // The state the cloud API's completions share with the controller; defined in the source.
    struct Shared;

signals:
    void sig_UpdateDeviceList();
    void sig_UpdateIotStatus(QString sIotId, int nStatus, qlonglong nTime);
    void sig_IotPermissionChanged(QString sIotId);
    void sig_SearchOver();
    void sig_CheckHide(QString sIotId);
    void sig_getCloudStorageStatus(QString sIotId, int is_share);
    void sig_SharePermission(QString sIotId);

public slots:
    void slot_ReqIotPro(QString sIotId);
    void slot_UpdateDeviceState(QString sIotId, int nStatus, qlonglong nTime);
    void slot_BindNotify(QString sIotId, int owned, QString sOperation);
    void slot_getCloudStorageStatus(QString sIotId, int is_share);
    void slot_SharePermission(QString sIotId);
    void slot_queryDevOfflineTime(QString sIotId);
    void slot_ReadyUpdateTree();
    void slot_CheckHide(QString sIotId);
    void slot_SearchOver();
    // Sign-out: the running refresh ends unannounced, the model and its tables are emptied,
    // and answers still on their way are dropped.
    void slot_Logout();

private:
    void FinishDeviceTree();
    void updateSharedPermissions(const QString& sIotId);
    void getCloudStorageStatus(const QString& sIotId, int is_share);
    // A maker-server query of the current refresh; the completion runs only while the
    // model still holds that refresh's list. A failed query logs sFailureLine and the error.
    void startServerQuery(int nMethod, const QString& sUrl, const QByteArray& body,
                          std::function<void(const QByteArray&)> onAnswer, const char* sFailureLine);

    std::shared_ptr<Shared> m_shared;
    const IotRefreshTiming m_timing;
    NetworkHandler* m_network = nullptr;
    QTimer* m_pollTimer = nullptr;
    int m_TimeCount = 0;
};
