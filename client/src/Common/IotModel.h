#pragma once

// The process-wide store of the signed-in account's devices: the device list (recorder
// channels and dual-lens lenses nested under their parent), one property, share-permission
// and live-state record per device id, and the rules that derive names, kinds and time
// zones from them. Every public operation may be called from any thread: one recursive
// mutex is held for the whole of each, and results are copies.
//
// The list carries a generation number that every ClearDeviceList and ClearAccount renews.
// Writers that feed answers of an earlier generation (a refresh overtaken by a newer one
// or by a logout) change nothing, so an old account's devices never come back.
//
// A refresh fills a list of its own beside the shown one (BeginDeviceList), so every
// lookup keeps answering from the last complete list until PublishDeviceList swaps the new
// one in. The writers and rules work on that list while it is open, on the shown list
// otherwise; a status push changes both.

#include <map>
#include <mutex>

#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVector>

#include "IotAnswers.h"
#include "IotRecords.h"
#include "SingletonTemplate.h"

// A fixed-offset zone from an offset text: a sign, two hour digits, a colon and two minute
// digits ("+08:00"). Digits that do not read count as 0, so an empty text gives UTC; an
// offset beyond what any zone uses gives UTC too.
QTimeZone ZoneFromOffsetText(const QString& sOffset);

class IotModel final : public SingletonTemplate<IotModel> {
    friend class SingletonTemplate<IotModel>;

public:
    // A store with its own dual-lens product keys (two per model); the process-wide one
    // takes them from the deployment settings "dual_lens.model_a" and "dual_lens.model_b".
    IotModel(const QStringList& modelAKeys, const QStringList& modelBKeys);
    ~IotModel();
    IotModel(const IotModel&) = delete;
    IotModel& operator=(const IotModel&) = delete;

    // ---- lookups ----
    // The first device with that id, top-level device before its own sub-devices; the
    // default record (empty id) when none has it.
    Iot_DeviceInfo GetDeviceInfo(const QString& sIotId) const;
    // The same search, the one the kind predicates use.
    Iot_DeviceInfo FindDeviceInfo(const QString& sIotId) const;
    QVector<Iot_DeviceInfo> GetDeviceList() const;
    // bUseParent: a sub-device answers with its parent's record.
    Iot_DeviceProperty GetDeviceProperty(const QString& sIotId, bool bUseParent) const;
    Iot_DeviceProperty GetPropertyById(const QString& sIotId) const;
    SharePermission_t GetSharePermission(const QString& sIotId, bool bUseParent) const;
    SharePermission_t GetPermissionById(const QString& sIotId) const;
    // These two leave a live-state record with the defaults behind when there was none.
    int GetOneClickMasking(const QString& sIotId);
    int GetPtzSpeed(const QString& sIotId);
    DeviceLiveState_t GetLiveState(const QString& sIotId) const;

    // ---- list generation ----
    // Empties the device list (the tables stay) and starts a new generation, returned.
    quint64 ClearDeviceList();
    // Logout: empties the list and every per-account table; starts a new generation.
    quint64 ClearAccount();
    quint64 ListGeneration() const;

    // ---- the list a refresh builds ----
    // Opens an empty list beside the shown one and starts a new generation, returned.
    quint64 BeginDeviceList();
    // The list the open refresh builds; the shown list when none is open.
    QVector<Iot_DeviceInfo> GetWorkingList() const;
    // Makes the refresh's list the shown one; false when that generation is over.
    bool PublishDeviceList(quint64 nGeneration);
    // Drops the refresh's list and starts a new generation: the shown list stays, and
    // answers still on their way for the dropped one change nothing.
    void DiscardDeviceList(quint64 nGeneration);

    // ---- writers ----
    void AddDevice(const Iot_DeviceInfo& info);
    // Appends a page of the list answer unless the generation is over; false then.
    bool AddDevices(quint64 nGeneration, const QVector<Iot_DeviceInfo>& devices);
    void SetDeviceProperty(const QString& sIotId, const Iot_DeviceProperty& prop);
    // Only nRebootStatus of the record under exactly that id (made with the defaults when
    // there is none), so a properties answer stored meanwhile keeps everything else.
    void SetRebootStatus(const QString& sIotId, int nRebootStatus);
    // Stores a properties answer of that generation: live values first, then the record,
    // then the ready flag. What the device never reports (cloud-storage state, intercom)
    // is kept from the record it replaces.
    bool StorePropertyAnswer(quint64 nGeneration, const QString& sIotId,
                             const IotAnswers::PropertyAnswer& answer);
    void SetPropertyReady(const QString& sIotId);
    void SetCloudStorageStatus(const QString& sIotId, int nServiceStatus, const QString& sCommodityCode,
                               qint64 nRemainTime);
    void SetSharePermission(const QString& sIotId, const SharePermission_t& perm);
    void SetDeviceStatus(const QString& sIotId, int nStatus, qint64 nTime);
    bool SetDeviceStatus(quint64 nGeneration, const QString& sIotId, int nStatus, qint64 nTime);
    void SetChannelHidden(const QString& sNvrIotId, int nChannelNumber, bool bHide);
    void SetOneClickMasking(const QString& sIotId, int nValue);
    void SetPtzStatus(const QString& sIotId, int nValue);
    void SetPtzSpeed(const QString& sIotId, int nValue);
    void SetRemainConnNum(const QString& sIotId, int nValue);

    // ---- rules ----
    // Moves each recorder's channels under it and drops orphaned "IPC" cameras.
    void BuildNvrTree();
    // Marks which channels each recorder's channel list really holds.
    void MarkNvrChannels();
    // Picture name and code of every device, and its SD-playback flag.
    void UpdateDeviceNameAndSDVod();
    QString GetDeviceShowName(const QString& sIotId) const;
    bool IsDualLensModelA(const QString& sIotId) const;
    bool IsDualLensModelB(const QString& sIotId) const;
    bool IsNvrSubDevice(const QString& sIotId) const;
    bool IsSDPlayFirst(const QString& sIotId) const;
    // False only for a device the model knows as shared to the account (itself, or the
    // recorder it belongs to) without the device-management right its owner grants.
    bool MayManageDevice(const QString& sIotId) const;
    // A fixed-offset zone from the device's (or its parent's) offset text; no daylight saving.
    QTimeZone GetDeviceTimeZone(const QString& sIotId) const;
    QStringList GetLensIotIds(const QString& sIotId) const;
    // Every id of the shown list that IsDualLensModelA or IsDualLensModelB answers true for,
    // in one walk: for callers that would otherwise ask about each device of a long list.
    QSet<QString> GetDualLensIotIds() const;

private:
    IotModel();

    const Iot_DeviceInfo& findLocked(const QString& sIotId) const;
    QString parentKeyLocked(const QString& sIotId, bool bUseParent) const;
    const Iot_DeviceProperty& propertyLocked(const QString& sIotId) const;
    DeviceLiveState_t& liveStateLocked(const QString& sIotId);
    bool isLensLocked(const Iot_DeviceInfo& info) const;
    QVector<Iot_DeviceInfo>& workingLocked();
    const QVector<Iot_DeviceInfo>& workingLocked() const;

    // Guards everything below; recursive because rules call lookups of the same model.
    mutable std::recursive_mutex m_mutex;
    quint64 m_nGeneration = 0;
    QVector<Iot_DeviceInfo> m_devices;  // the shown list: what every lookup reads
    QVector<Iot_DeviceInfo> m_building;  // the open refresh's list
    bool m_bBuilding = false;
    std::map<QString, Iot_DeviceProperty> m_properties;
    std::map<QString, SharePermission_t> m_permissions;
    std::map<QString, DeviceLiveState_t> m_liveStates;
    const Iot_DeviceInfo m_defaultInfo;
    const Iot_DeviceProperty m_defaultProperty;
    const QStringList m_modelAKeys;
    const QStringList m_modelBKeys;
};
