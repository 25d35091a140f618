/*
 * Holds an account's devices in two lists, the shown one and the one an open refresh fills, beside
 * maps of property, permission and live-state records keyed by device id. Lookups search the shown
 * list, while most writers and the tree rules go through workingLocked to whichever list is
 * current. BuildNvrTree has to run before MarkNvrChannels, UpdateDeviceNameAndSDVod and
 * SetChannelHidden can reach channels, because they look for them under their recorder.
 * MarkNvrChannels and the picture names also need the property answers stored first. Helpers
 * ending in Locked may return references into these containers, good only while the caller holds
 * the mutex.
 */
#include "IotModel.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QObject>

#include <glog/logging.h>

#include "deployment/Deployment.h"

namespace {

const QString kNvr = QStringLiteral("NVR");
const QString kCamera = QStringLiteral("Camera");
// Used when a device has no property record at all. A record whose offset text is empty does not
// come here: it goes through ZoneFromOffsetText as it is and gives UTC.
const QString kDefaultTimeZone = QStringLiteral("+08:00");

QStringList deploymentKeys(const char* key)
{
    QStringList keys;
    for (const std::string& k : deployment::current()->strings(key))
        keys << QString::fromStdString(k);
    return keys;
}

// The channel number a recorder channel carries at the end of its name ("HallIPC12": 12).
int channelNumberOf(const QString& sChannelName, const QString& sNvrName)
{
    // The 3 is the length of "IPC": for "HallIPC12" under "Hall", 9 - 4 - 3 leaves 2 characters,
    // "12". Only lengths are compared, so the recorder's name is expected at the front. With fewer
    // than three extra characters the count is negative and QString::right returns the whole
    // string: "Hall1" then fails to parse and gives 0, the value for a channel without a number.
    const int nDigits = sChannelName.size() - sNvrName.size() - 3;
    bool ok = false;
    const int n = sChannelName.right(nDigits).toInt(&ok);
    return ok ? n : 0;
}

// The model word of a device type: everything before its version and lens markers.
QString photoNameOf(QString sDeviceType)
{
    // Each marker cuts what the earlier ones left, so the text ends before the leftmost marker
    // whatever their order here: "AB12V2-L" becomes "AB12". The match is case-sensitive, and a
    // type without a marker comes back whole.
    for (const char* marker : {"V1", "V2", "V3", "-L"}) {
        const int at = sDeviceType.indexOf(QLatin1String(marker));
        if (at >= 0)
            sDeviceType.truncate(at);
    }
    return sDeviceType;
}

// A copy that shares no container buffer with the model. The model writes its records in
// place under its lock; a buffer shared with a reader's copy would be written while the
// reader still walks it whenever the copy-on-write check saw a stale count.
Iot_DeviceInfo detachedCopy(const Iot_DeviceInfo& info)
{
    Iot_DeviceInfo copy = info;
    // Building from an iterator range allocates a new buffer, where the plain copy above only
    // shares the old one. This goes one level down, which suits a tree of parents and their
    // channels.
    copy.vecSubDev = QVector<Iot_DeviceInfo>(info.vecSubDev.begin(), info.vecSubDev.end());
    return copy;
}

// Does not stop at the first match, so duplicates of an id, at the top or nested, stay in step.
// The stored time is not compared with the new one: the last call wins. An unknown id changes
// nothing.
void setStatusIn(QVector<Iot_DeviceInfo>& devices, const QString& sIotId, int nStatus, qint64 nTime)
{
    for (Iot_DeviceInfo& dev : devices) {
        if (dev.sIotId == sIotId) {
            dev.nStatus = nStatus;
            dev.nStatusTime = nTime;
        }
        for (Iot_DeviceInfo& sub : dev.vecSubDev) {
            if (sub.sIotId == sIotId) {
                sub.nStatus = nStatus;
                sub.nStatusTime = nTime;
            }
        }
    }
}

}  // namespace

QTimeZone ZoneFromOffsetText(const QString& sOffset)
{
    // Reads fixed positions: "-03:30" gives 3 and 30, so (3 * 60 + 30) * 60 = 12600 seconds. The
    // sign is applied to the total afterwards, which makes the minutes count in the same direction
    // as the hours: -12600. A first character other than '-' counts as plus.
    const int nHours = sOffset.mid(1, 2).toInt();
    const int nMinutes = sOffset.mid(4, 2).toInt();
    const int nSeconds = (nHours * 60 + nMinutes) * 60;
    const QTimeZone zone(sOffset.startsWith(QLatin1Char('-')) ? -nSeconds : nSeconds);
    // An offset beyond what any zone uses would give an invalid zone; callers need a valid one.
    return zone.isValid() ? zone : QTimeZone(0);
}

// The product keys are read once, here, and the lists are const, so the deployment settings must
// be in place before this constructor runs.
IotModel::IotModel()
    : IotModel(deploymentKeys("dual_lens.model_a"), deploymentKeys("dual_lens.model_b"))
{
}

IotModel::IotModel(const QStringList& modelAKeys, const QStringList& modelBKeys)
    : m_modelAKeys(modelAKeys), m_modelBKeys(modelBKeys)
{
}

IotModel::~IotModel()
{
    LOG(INFO) << "~IotModel()";
}

// ---- private helpers (mutex held by the caller) ----

const Iot_DeviceInfo& IotModel::findLocked(const QString& sIotId) const
{
    // Searches the shown list alone: a device that so far exists only in the open refresh's list
    // is not found. The result points into m_devices, so it must not be used after that list
    // changes.
    for (const Iot_DeviceInfo& dev : m_devices) {
        if (dev.sIotId == sIotId)
            return dev;
        for (const Iot_DeviceInfo& sub : dev.vecSubDev) {
            if (sub.sIotId == sIotId)
                return sub;
        }
    }
    // A member rather than a temporary, so the returned reference stays valid. Callers recognise a
    // miss by the empty sIotId.
    return m_defaultInfo;
}

// The parent link is taken from the shown list, so a link BuildNvrTree makes during a refresh
// counts here once that list is published. An id without a parent comes back unchanged.
QString IotModel::parentKeyLocked(const QString& sIotId, bool bUseParent) const
{
    if (bUseParent) {
        const Iot_DeviceInfo& info = findLocked(sIotId);
        if (!info.sParentIotId.isEmpty())
            return info.sParentIotId;
    }
    return sIotId;
}

// Looks up with find, so asking for an unknown id creates no record. That matters because
// SetCloudStorageStatus writes only where a record exists.
const Iot_DeviceProperty& IotModel::propertyLocked(const QString& sIotId) const
{
    const auto it = m_properties.find(sIotId);
    return it == m_properties.end() ? m_defaultProperty : it->second;
}

// Creates the record on first use, which is why the getters built on it are not const.
// GetLiveState uses find instead and leaves the map as it was.
DeviceLiveState_t& IotModel::liveStateLocked(const QString& sIotId)
{
    return m_liveStates[sIotId];
}

// Decides by product key alone, so a lens without a parent still counts as one; callers that need
// the parent test for it themselves.
bool IotModel::isLensLocked(const Iot_DeviceInfo& info) const
{
    return m_modelAKeys.contains(info.sProductKey) || m_modelBKeys.contains(info.sProductKey);
}

// The choice is made at each call. Fetch the reference again under every new lock, since a
// publish, discard or clear in between changes which list is meant.
QVector<Iot_DeviceInfo>& IotModel::workingLocked()
{
    return m_bBuilding ? m_building : m_devices;
}

const QVector<Iot_DeviceInfo>& IotModel::workingLocked() const
{
    return m_bBuilding ? m_building : m_devices;
}

// ---- lookups ----

Iot_DeviceInfo IotModel::GetDeviceInfo(const QString& sIotId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return detachedCopy(findLocked(sIotId));
}

Iot_DeviceInfo IotModel::FindDeviceInfo(const QString& sIotId) const
{
    return GetDeviceInfo(sIotId);
}

QVector<Iot_DeviceInfo> IotModel::GetDeviceList() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Returning m_devices itself would share its buffer with the caller, so the list is rebuilt
    // from detached records.
    QVector<Iot_DeviceInfo> list;
    list.reserve(m_devices.size());
    for (const Iot_DeviceInfo& dev : m_devices)
        list.append(detachedCopy(dev));
    return list;
}

Iot_DeviceProperty IotModel::GetDeviceProperty(const QString& sIotId, bool bUseParent) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return propertyLocked(parentKeyLocked(sIotId, bUseParent));
}

Iot_DeviceProperty IotModel::GetPropertyById(const QString& sIotId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return propertyLocked(sIotId);
}

SharePermission_t IotModel::GetSharePermission(const QString& sIotId, bool bUseParent) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return GetPermissionById(parentKeyLocked(sIotId, bUseParent));
}

SharePermission_t IotModel::GetPermissionById(const QString& sIotId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto it = m_permissions.find(sIotId);
    return it == m_permissions.end() ? SharePermission_t() : it->second;
}

int IotModel::GetOneClickMasking(const QString& sIotId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return liveStateLocked(sIotId).nOneClickMasking;
}

int IotModel::GetPtzSpeed(const QString& sIotId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return liveStateLocked(sIotId).nPtzSpeed;
}

DeviceLiveState_t IotModel::GetLiveState(const QString& sIotId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto it = m_liveStates.find(sIotId);
    return it == m_liveStates.end() ? DeviceLiveState_t() : it->second;
}

// ---- list generation ----

quint64 IotModel::ClearDeviceList()
{
    // Also closes an open refresh. The number changes under the same lock as the lists, so no
    // writer can pass its generation check and then write into the emptied list.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_devices.clear();
    m_building.clear();
    m_bBuilding = false;
    return ++m_nGeneration;
}

quint64 IotModel::ClearAccount()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_devices.clear();
    m_building.clear();
    m_bBuilding = false;
    // The maps are keyed by device id alone: a record left behind would answer for the same device
    // under the next account.
    m_properties.clear();
    m_permissions.clear();
    m_liveStates.clear();
    return ++m_nGeneration;
}

quint64 IotModel::ListGeneration() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_nGeneration;
}

// ---- the list a refresh builds ----

quint64 IotModel::BeginDeviceList()
{
    // Replaces a refresh that is still open. If that one holds generation 4, this returns 5, and
    // AddDevices(4, ...) then returns false without touching the new list.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_building.clear();
    m_bBuilding = true;
    return ++m_nGeneration;
}

QVector<Iot_DeviceInfo> IotModel::GetWorkingList() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QVector<Iot_DeviceInfo> list;
    list.reserve(workingLocked().size());
    for (const Iot_DeviceInfo& dev : workingLocked())
        list.append(detachedCopy(dev));
    return list;
}

bool IotModel::PublishDeviceList(quint64 nGeneration)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The number turns away a refresh that was overtaken. The flag turns away a second publish
    // with the same number, which would otherwise swap the empty m_building in and blank the shown
    // list.
    if (nGeneration != m_nGeneration || !m_bBuilding)
        return false;
    // The generation stays the same here, so answers of this refresh that arrive after the swap
    // are still accepted; workingLocked then leads them to the shown list.
    m_devices.swap(m_building);
    m_building.clear();
    m_bBuilding = false;
    return true;
}

void IotModel::DiscardDeviceList(quint64 nGeneration)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Without this check a late discard from an overtaken refresh would throw away the list of the
    // newer one.
    if (nGeneration != m_nGeneration || !m_bBuilding)
        return;
    m_building.clear();
    m_bBuilding = false;
    // With m_bBuilding false, workingLocked means the shown list. Under the old number, a late
    // page of the dropped refresh would be appended to it.
    ++m_nGeneration;
}

// ---- writers ----

void IotModel::AddDevice(const Iot_DeviceInfo& info)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // No generation is checked, so the device lands in whichever list is current at the moment of
    // the call.
    workingLocked().append(detachedCopy(info));
}

bool IotModel::AddDevices(quint64 nGeneration, const QVector<Iot_DeviceInfo>& devices)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A page is taken whole or not at all. Ids are not checked for duplicates; findLocked answers
    // with the first record of an id.
    if (nGeneration != m_nGeneration)
        return false;
    for (const Iot_DeviceInfo& dev : devices)
        workingLocked().append(detachedCopy(dev));
    return true;
}

void IotModel::SetDeviceProperty(const QString& sIotId, const Iot_DeviceProperty& prop)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Replaces the whole record, cloud-storage state and intercom flag included.
    // StorePropertyAnswer is the one that carries those over.
    m_properties[sIotId] = prop;
}

void IotModel::SetRebootStatus(const QString& sIotId, int nRebootStatus)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_properties[sIotId].nRebootStatus = nRebootStatus;
}

bool IotModel::StorePropertyAnswer(quint64 nGeneration, const QString& sIotId,
                                   const IotAnswers::PropertyAnswer& answer)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (nGeneration != m_nGeneration)
        return false;
    // A value the answer lacks leaves the stored one alone, and an answer without any live value
    // creates no live-state record.
    if (answer.live.nOneClickMasking)
        liveStateLocked(sIotId).nOneClickMasking = *answer.live.nOneClickMasking;
    if (answer.live.nPtzStatus)
        liveStateLocked(sIotId).nPtzStatus = *answer.live.nPtzStatus;
    if (answer.live.nPtzSpeed)
        liveStateLocked(sIotId).nPtzSpeed = *answer.live.nPtzSpeed;
    Iot_DeviceProperty prop = answer.prop;
    // The parsed answer starts from defaults, so storing it as it is would wipe what
    // SetCloudStorageStatus wrote earlier. For a first answer there is nothing to carry over and
    // its own values stand.
    const auto it = m_properties.find(sIotId);
    if (it != m_properties.end()) {
        prop.nCloudServiceStatus = it->second.nCloudServiceStatus;
        prop.nCloudRemainTime = it->second.nCloudRemainTime;
        prop.bInterCom = it->second.bInterCom;
    }
    m_properties[sIotId] = prop;
    // Locks the mutex again, which the recursive type allows. As the lock is held throughout, no
    // other thread sees the flag without the record.
    SetPropertyReady(sIotId);
    return true;
}

void IotModel::SetPropertyReady(const QString& sIotId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Looks at top-level devices only. A channel can therefore be marked until BuildNvrTree nests
    // it; the flag then moves along with its record.
    for (Iot_DeviceInfo& dev : workingLocked()) {
        if (dev.sIotId == sIotId) {
            dev.bPropertyReady = true;
            return;
        }
    }
}

void IotModel::SetCloudStorageStatus(const QString& sIotId, int nServiceStatus,
                                     const QString& sCommodityCode, qint64 nRemainTime)
{
    Q_UNUSED(sCommodityCode);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // An answer for an id without a property record is dropped, so the record has to be created
    // first. UpdateDeviceNameAndSDVod does that for the devices and channels of the current list.
    const auto it = m_properties.find(sIotId);
    if (it == m_properties.end())
        return;
    it->second.nCloudServiceStatus = nServiceStatus;
    it->second.nCloudRemainTime = nRemainTime;
}

void IotModel::SetSharePermission(const QString& sIotId, const SharePermission_t& perm)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_permissions[sIotId] = perm;
}

void IotModel::SetDeviceStatus(const QString& sIotId, int nStatus, qint64 nTime)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A push is news for the list shown and for the one a refresh is building alike.
    setStatusIn(m_devices, sIotId, nStatus, nTime);
    if (m_bBuilding)
        setStatusIn(m_building, sIotId, nStatus, nTime);
}

bool IotModel::SetDeviceStatus(quint64 nGeneration, const QString& sIotId, int nStatus, qint64 nTime)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (nGeneration != m_nGeneration)
        return false;
    // While the refresh is open the queried status goes to its list alone. After publishing, the
    // same generation reaches the shown list.
    setStatusIn(workingLocked(), sIotId, nStatus, nTime);
    return true;
}

void IotModel::SetChannelHidden(const QString& sNvrIotId, int nChannelNumber, bool bHide)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (Iot_DeviceInfo& dev : workingLocked()) {
        if (dev.sIotId != sNvrIotId)
            continue;
        // Channels are matched by number, not by id, so they must already be nested and numbered.
        // A number that no channel has changes nothing.
        for (Iot_DeviceInfo& sub : dev.vecSubDev) {
            if (sub.nChannelNum == nChannelNumber)
                sub.bHide = bHide;
        }
    }
}

void IotModel::SetOneClickMasking(const QString& sIotId, int nValue)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    liveStateLocked(sIotId).nOneClickMasking = nValue;
}

void IotModel::SetPtzStatus(const QString& sIotId, int nValue)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    liveStateLocked(sIotId).nPtzStatus = nValue;
}

void IotModel::SetPtzSpeed(const QString& sIotId, int nValue)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    liveStateLocked(sIotId).nPtzSpeed = nValue;
}

void IotModel::SetRemainConnNum(const QString& sIotId, int nValue)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    liveStateLocked(sIotId).nRemainConnNum = nValue;
}

// ---- rules ----

void IotModel::BuildNvrTree()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QVector<Iot_DeviceInfo>& devices = workingLocked();
    // Copies, because erasing cameras from the list below shifts its elements and would leave
    // references or iterators to the recorders dangling.
    QVector<Iot_DeviceInfo> recorders;
    for (const Iot_DeviceInfo& dev : devices) {
        if (dev.sCategoryKey == kNvr)
            recorders.append(dev);
    }
    for (const Iot_DeviceInfo& nvr : recorders) {
        QVector<Iot_DeviceInfo> channels;
        for (auto it = devices.begin(); it != devices.end();) {
            // A camera goes to the first recorder in list order whose name its own name contains.
            // Being removed from the top level at once, it cannot be claimed twice.
            if (it->sCategoryKey == kCamera && it->sDeviceName.contains(nvr.sDeviceName)) {
                // Parent and number are set before the append, since the copy is what survives
                // under the recorder.
                it->sParentIotId = nvr.sIotId;
                it->nChannelNum = channelNumberOf(it->sDeviceName, nvr.sDeviceName);
                channels.append(*it);
                // erase returns the element after the removed one, so the iterator must not be
                // advanced as well or a camera would be skipped.
                it = devices.erase(it);
            } else {
                ++it;
            }
        }
        if (channels.isEmpty())
            continue;
        // The recorder is searched again by id because the erasures may have moved it, and the
        // entry in recorders is only a copy.
        const auto home = std::find_if(devices.begin(), devices.end(),
                                       [&](const Iot_DeviceInfo& d) { return d.sIotId == nvr.sIotId; });
        if (home == devices.end()) {
            LOG(ERROR) << " subDev.size() > 0, Please Check the NVR sIotId.";
            continue;
        }
        home->vecSubDev += channels;
        // Channels 3, 1 and 0 end up as 0, 1, 3, and equal numbers keep their list order.
        // GetLensIotIds relies on this order to name lens 1 before lens 2.
        std::stable_sort(home->vecSubDev.begin(), home->vecSubDev.end(),
                         [](const Iot_DeviceInfo& a, const Iot_DeviceInfo& b) {
                             return a.nChannelNum < b.nChannelNum;
                         });
    }
    // Must follow the loop: before it, channels have no parent yet and would be dropped with the
    // orphans. The test goes by the name, not the category.
    devices.erase(std::remove_if(devices.begin(), devices.end(),
                                 [](const Iot_DeviceInfo& d) {
                                     return d.sDeviceName.contains(QLatin1String("IPC")) &&
                                            d.sParentIotId.isEmpty();
                                 }),
                  devices.end());
}

void IotModel::MarkNvrChannels()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (Iot_DeviceInfo& dev : workingLocked()) {
        if (dev.sCategoryKey != kNvr)
            continue;
        // Creates a default record when the recorder has none, so run this after its properties
        // answer is stored.
        const Iot_DeviceProperty& prop = m_properties[dev.sIotId];
        for (Iot_DeviceInfo& sub : dev.vecSubDev) {
            // Assigned either way, so a repeated run also clears the mark. With numbers 1 and 3 in
            // vecChannel, channel 2 gets false and GetDeviceShowName reports it as having no
            // device.
            sub.bChannelExist = std::any_of(prop.vecChannel.begin(), prop.vecChannel.end(),
                                            [&](const ChannelInfo_t& c) {
                                                return c.nChannelNumber == sub.nChannelNum;
                                            });
        }
    }
}

void IotModel::UpdateDeviceNameAndSDVod()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (Iot_DeviceInfo& dev : workingLocked()) {
        const Iot_DeviceProperty& prop = m_properties[dev.sIotId];
        dev.sPhotoName = photoNameOf(prop.sDeviceType);
        // The last four characters, "A1B2" for "HallA1B2"; a shorter name is used whole.
        dev.sPhotoUUID = dev.sDeviceName.right(4);
        LOG(INFO) << "Update DeviceName " << " PhotoName:" << dev.sPhotoName.toStdString()
                  << " PhotoUUID:" << dev.sPhotoUUID.toStdString();
        // Channels take the parent's picture name and code instead of deriving their own; the
        // fallback name in GetDeviceShowName is built from them.
        for (Iot_DeviceInfo& sub : dev.vecSubDev) {
            sub.sPhotoName = dev.sPhotoName;
            sub.sPhotoUUID = dev.sPhotoUUID;
            LOG(INFO) << "      Update DeviceName [child]" << " PhotoName:" << sub.sPhotoName.toStdString()
                      << " PhotoUUID:" << sub.sPhotoUUID.toStdString();
        }
    }
    for (Iot_DeviceInfo& dev : workingLocked()) {
        const Iot_DeviceProperty& prop = m_properties[dev.sIotId];
        dev.bSDVod = prop.nSdPlayerV2 == 1;
        LOG(INFO) << " UpdateSDVod dev.sIotId:" << dev.sIotId.toStdString()
                  << " type:" << prop.sDeviceType.toStdString() << " dev.bSDVod:" << dev.bSDVod;
        for (Iot_DeviceInfo& sub : dev.vecSubDev) {
            // Every channel gets a record here, so the cloud-storage answers that follow the
            // refresh have one to write into.
            const Iot_DeviceProperty& subProp = m_properties[sub.sIotId];
            // A recorder's channels get the flag whatever the recorder's own setting says.
            // Children of a parent of another category keep the value they came with.
            if (dev.sCategoryKey == kNvr)
                sub.bSDVod = true;
            LOG(INFO) << " UpdateSDVod child.sIotId:" << sub.sIotId.toStdString()
                      << " childtype:" << subProp.sDeviceType.toStdString() << " child.bSDVod:" << sub.bSDVod;
        }
    }
}

QString IotModel::GetDeviceShowName(const QString& sIotId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Iot_DeviceInfo info = findLocked(sIotId);
    const QString sFallback = info.sPhotoName + QLatin1Char('-') + info.sPhotoUUID;
    if (info.sParentIotId.isEmpty())
        return info.sNickName.isEmpty() ? sFallback : info.sNickName;

    const QString sNumber = QString::number(info.nChannelNum);
    // Tested before the channel states, so a lens is named after its parent even when it is hidden
    // or marked as absent. With the parent's nickname "Yard", number 1 gives "Yard-PT Lens" and an
    // unexpected 5 gives "Yard-IPC5".
    if (isLensLocked(info)) {
        const QString sParent = findLocked(info.sParentIotId).sNickName;
        if (info.nChannelNum == 1)
            return sParent + QLatin1Char('-') + QObject::tr("PT Lens");
        if (info.nChannelNum == 2)
            return sParent + QLatin1Char('-') + QObject::tr("Fixed Lens");
        LOG(ERROR) << "Velta nChannelNum is wrong:" << info.nChannelNum;
        return sParent + QStringLiteral("-IPC") + sNumber;
    }

    const QString sPrefix = QObject::tr("Channel") + sNumber + QLatin1Char('-');
    // Absence is tested before hiding, so a channel that is both shows as having no device.
    if (!info.bChannelExist)
        return sPrefix + QObject::tr("No Device2");
    if (info.bHide)
        return sPrefix + QObject::tr("No Permission");
    // Channel 3 without a nickname, with picture name "AB" and code "1C2D", reads
    // "Channel3-AB-1C2D-IPC3" when untranslated.
    return sPrefix + (info.sNickName.isEmpty() ? sFallback + QStringLiteral("-IPC") + sNumber : info.sNickName);
}

bool IotModel::IsDualLensModelA(const QString& sIotId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_modelAKeys.contains(findLocked(sIotId).sProductKey);
}

bool IotModel::IsDualLensModelB(const QString& sIotId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_modelBKeys.contains(findLocked(sIotId).sProductKey);
}

bool IotModel::IsNvrSubDevice(const QString& sIotId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Iot_DeviceInfo& info = findLocked(sIotId);
    // A parent alone is not enough, since the lenses of a dual-lens device have one too.
    return !isLensLocked(info) && !info.sParentIotId.isEmpty();
}

bool IotModel::IsSDPlayFirst(const QString& sIotId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Iot_DeviceInfo& info = findLocked(sIotId);
    if (isLensLocked(info)) {
        // A lens that no recorder claimed has no parent to ask.
        return !info.sParentIotId.isEmpty() && propertyLocked(info.sParentIotId).nSDPlayFirst == 1;
    }
    // An ordinary recorder channel answers false whatever its own or the recorder's property
    // record holds; a lens was already answered from its parent above.
    if (!info.sParentIotId.isEmpty())
        return false;
    return propertyLocked(sIotId).nSDPlayFirst == 1;
}

bool IotModel::MayManageDevice(const QString& sIotId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Iot_DeviceInfo& info = findLocked(sIotId);
    // A channel counts as shared when either its own record or its recorder's says so.
    const bool bShared =
        info.nOwned == 0 || (!info.sParentIotId.isEmpty() && findLocked(info.sParentIotId).nOwned == 0);
    // The permission is read under the parent's id for a channel, so the right granted on the
    // recorder covers all its channels.
    return !bShared || GetSharePermission(sIotId, true).nDevManage == 1;
}

QTimeZone IotModel::GetDeviceTimeZone(const QString& sIotId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Iot_DeviceInfo& info = findLocked(sIotId);
    // A channel uses its parent's record even if it has one of its own, because
    // UpdateDeviceNameAndSDVod may have created that one with nothing but defaults.
    const QString& sKey = info.sParentIotId.isEmpty() ? sIotId : info.sParentIotId;
    const auto it = m_properties.find(sKey);
    return ZoneFromOffsetText(it == m_properties.end() ? kDefaultTimeZone : it->second.sTimeZone);
}

QStringList IotModel::GetLensIotIds(const QString& sIotId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const Iot_DeviceInfo& info = findLocked(sIotId);
    if (isLensLocked(info) && !info.sParentIotId.isEmpty()) {
        const Iot_DeviceInfo& parent = findLocked(info.sParentIotId);
        // Both lenses of a pair get the same list, in channel order. With any other number of
        // children the device answers with just its own id.
        if (parent.vecSubDev.size() == 2)
            return {parent.vecSubDev[0].sIotId, parent.vecSubDev[1].sIotId};
    }
    return {sIotId};
}

QSet<QString> IotModel::GetDualLensIotIds() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // In the order findLocked searches: the first record of an id decides, as it does there.
    QSet<QString> seen;
    // Ids that are not lenses go into seen as well. Otherwise a later duplicate with a lens key
    // would be added here while IsDualLensModelA and IsDualLensModelB, which stop at the first
    // record, say false.
    QSet<QString> ids;
    const auto visit = [&](const Iot_DeviceInfo& d) {
        if (seen.contains(d.sIotId))
            return;
        seen.insert(d.sIotId);
        if (isLensLocked(d))
            ids.insert(d.sIotId);
    };
    for (const Iot_DeviceInfo& dev : m_devices) {
        visit(dev);
        for (const Iot_DeviceInfo& sub : dev.vecSubDev)
            visit(sub);
    }
    return ids;
}
