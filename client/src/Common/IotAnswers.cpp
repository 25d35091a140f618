/*
 * Converts the JSON answers of the device cloud and the app server into typed records, and builds
 * the body of the channel visibility query. Small readers at the top give a default for a missing
 * or mistyped member, so one bad field does not spoil the rest of an answer. ParseIotProperties
 * runs the property readers in a fixed order, because later steps use or override what earlier
 * ones wrote. Answers that carry resp_code pass through ParseObject and IsServerSuccess first and
 * give no value on failure. Nothing is kept between calls.
 */
#include "IotAnswers.h"

#include <cmath>
#include <limits>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace IotAnswers {
namespace {

// A JSON number without fraction that fits an int, or nothing.
std::optional<int> strictWholeNumber(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The range is checked before the cast, since converting an out-of-range double to int is
    // undefined. 3.0 passes; 3.5 and 3000000000 do not.
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(d);
}

// The fallback covers a missing member, a fraction, an overflow and a number written as text: "5"
// in quotes gives 0, not 5.
int wholeNumber(const QJsonValue& v, int fallback = 0)
{
    return strictWholeNumber(v).value_or(fallback);
}

// A JSON number truncated toward zero; anything else (or out of range) gives 0.
qint64 number64(const QJsonValue& v)
{
    if (!v.isDouble())
        return 0;
    const double d = std::trunc(v.toDouble());
    // The limit stays a little below 2^63, about 9.22e18, so the cast below cannot overflow.
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18)
        return 0;
    return static_cast<qint64>(d);
}

// A number is not turned into its digits; whatever is not a JSON string gives a null string.
QString text(const QJsonValue& v)
{
    return v.isString() ? v.toString() : QString();
}

// A body that does not parse, or whose root is an array, becomes an empty object, so each lookup
// in it then falls back to its default.
QJsonObject objectOf(const QByteArray& data)
{
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    return doc.isObject() ? doc.object() : QJsonObject();
}

// The "value" member of a property; a property that is not an object has no value.
QJsonValue valueOf(const QJsonObject& data, const QString& key)
{
    return data.value(key).toObject().value(QStringLiteral("value"));
}

// Tests the property itself, not its "value": a property sent as {} is treated as absent and
// leaves the fields already in prop alone.
bool isNonEmptyObject(const QJsonValue& v)
{
    return v.isObject() && !v.toObject().isEmpty();
}

// Runs only when MaxChannelNumber is in the answer, so a ChannelList that comes without it is not
// read.
void readChannels(const QJsonObject& data, Iot_DeviceProperty& prop)
{
    prop.nMaxChannelNumber = wholeNumber(valueOf(data, QStringLiteral("MaxChannelNumber")));
    if (!isNonEmptyObject(data.value(QStringLiteral("ChannelList"))))
        return;
    for (const QJsonValue& item : valueOf(data, QStringLiteral("ChannelList")).toArray()) {
        if (!item.isObject())
            continue;
        const QJsonObject o = item.toObject();
        // Appended in answer order to the channels prop already holds; the list is not cleared
        // first.
        prop.vecChannel.append({text(o.value(QStringLiteral("DeviceName"))),
                                wholeNumber(o.value(QStringLiteral("ChannelNumber")))});
    }
}

void readIdentity(const QJsonObject& data, Iot_DeviceProperty& prop)
{
    // The grouped form wins by its mere presence: when DeviceInformation is there but its value is
    // empty, the single properties below are not tried either.
    if (data.contains(QStringLiteral("DeviceInformation"))) {
        const QJsonObject info = valueOf(data, QStringLiteral("DeviceInformation")).toObject();
        if (info.isEmpty())
            return;
        prop.sDeviceUid = text(info.value(QStringLiteral("device_uid")));
        prop.sMacAddress = text(info.value(QStringLiteral("mac_address")));
        prop.sSoftVersion = text(info.value(QStringLiteral("system_version")));
        prop.sDeviceType = text(info.value(QStringLiteral("device_type")));
        prop.sIPAddress = text(info.value(QStringLiteral("ip_address")));
        return;
    }
    const struct {
        const char* key;
        QString Iot_DeviceProperty::*field;
    } rows[] = {{"MacAddress", &Iot_DeviceProperty::sMacAddress},
                {"SoftVersion", &Iot_DeviceProperty::sSoftVersion},
                {"DeviceType", &Iot_DeviceProperty::sDeviceType},
                {"IPAddress", &Iot_DeviceProperty::sIPAddress}};
    // Here each field changes only when its own key is present, while the grouped form above
    // overwrites all of its fields, with empty text for those it lacks.
    for (const auto& row : rows) {
        const QString key = QString::fromLatin1(row.key);
        if (data.contains(key))
            prop.*row.field = text(valueOf(data, key));
    }
}

void readFunctionSet(const QJsonObject& data, Iot_DeviceProperty& prop)
{
    if (!isNonEmptyObject(data.value(QStringLiteral("FunctionSet"))))
        return;
    const QJsonObject set = valueOf(data, QStringLiteral("FunctionSet")).toObject();
    if (set.isEmpty())
        return;
    const struct {
        const char* key;
        int Iot_DeviceProperty::*field;
    } rows[] = {{"SDPlayBackVersion", &Iot_DeviceProperty::nSDPlayBackVersion},
                {"SDSeekPlayUseMS", &Iot_DeviceProperty::nSDSeekPlayUseMS},
                {"SDPlayFirst", &Iot_DeviceProperty::nSDPlayFirst},
                {"SupportSpeedPlayBack", &Iot_DeviceProperty::nSupportSpeedPlayBack},
                {"singleTalk", &Iot_DeviceProperty::nSingleTalk},
                {"oneKeyAlarm", &Iot_DeviceProperty::nOneKeyAlarm},
                {"reboot", &Iot_DeviceProperty::nReboot},
                {"SDSeek", &Iot_DeviceProperty::nSDSeek},
                {"sdPlayerV2", &Iot_DeviceProperty::nSdPlayerV2},
                {"PtzSpeedEnable", &Iot_DeviceProperty::nPtzSpeedEnable}};
    // A non-empty set is taken as complete: a function it does not list becomes 0, even if prop
    // held 1 before.
    for (const auto& row : rows)
        prop.*row.field = wholeNumber(set.value(QString::fromLatin1(row.key)));
}

void readAbilities(const QJsonObject& data, Iot_DeviceProperty& prop)
{
    if (!isNonEmptyObject(data.value(QStringLiteral("AbilityMap"))))
        return;
    const QJsonObject map = valueOf(data, QStringLiteral("AbilityMap")).toObject();
    if (map.isEmpty())
        return;
    prop.nSupportTalkBack = wholeNumber(map.value(QStringLiteral("SupportTalkBack")));
    prop.nSupportPTZ = wholeNumber(map.value(QStringLiteral("SupportPTZ")));
}

// The device firmware speaks two spellings of its time-zone setting; "DSTOffest" is the
// device's own spelling.
void readTimeZone(const QJsonObject& data, Iot_DeviceProperty& prop)
{
    // Both tables must keep the same order, because the reads below pick a key by its position
    // alone.
    static const char* const kSetting[] = {"TimeZoneID", "TimeZone", "DSTEnable",
                                           "DSTBeginTime", "DSTEndTime", "DSTOffest"};
    static const char* const kLegacy[] = {"timezoneID", "time_zone", "dstEnable",
                                          "dstBegin", "dstEnd", "dstOffset"};
    const char* const* keys = nullptr;
    QJsonObject zone;
    // The spelling is chosen once. TimeZoneSetting sent as {} falls through to TimeZone, but one
    // with members and an empty value ends the reading here.
    if (isNonEmptyObject(data.value(QStringLiteral("TimeZoneSetting")))) {
        zone = valueOf(data, QStringLiteral("TimeZoneSetting")).toObject();
        if (zone.isEmpty())
            return;
        keys = kSetting;
    } else if (isNonEmptyObject(data.value(QStringLiteral("TimeZone")))) {
        zone = valueOf(data, QStringLiteral("TimeZone")).toObject();
        if (zone.isEmpty())
            return;
        keys = kLegacy;
    } else {
        return;
    }
    // A key missing from the chosen zone object overwrites its field with 0 or empty text, so a
    // zone without an offset leaves nDSTOffset at 0, not at an earlier value.
    const auto at = [&](int i) { return zone.value(QString::fromLatin1(keys[i])); };
    prop.nTimeZoneID = wholeNumber(at(0));
    prop.sTimeZone = text(at(1));
    prop.nDSTEnable = wholeNumber(at(2));
    prop.sDSTBeginTime = text(at(3));
    prop.sDSTEndTime = text(at(4));
    prop.nDSTOffset = wholeNumber(at(5));
}

}  // namespace

// The status falls back to 1 where other numbers fall back to 0: an unreadable body gives status 1
// and time 0, while an explicit status 0 stays 0.
StatusAnswer ParseStatus(const QByteArray& data)
{
    const QJsonObject o = objectOf(data);
    return {wholeNumber(o.value(QStringLiteral("status")), 1), number64(o.value(QStringLiteral("time")))};
}

PropertyAnswer ParseProperties(const QByteArray& data)
{
    PropertyAnswer answer;
    ParseIotProperties(objectOf(data), answer.prop, answer.live);
    return answer;
}

// Merges the answer into prop and live: most properties that are absent keep their earlier values,
// so a partial answer can be applied to a filled record. The two nHas flags are the exception and
// are worked out anew on each call.
void ParseIotProperties(const QJsonObject& data, Iot_DeviceProperty& prop, LiveValues& live)
{
    const auto has = [&](const char* key) { return data.contains(QString::fromLatin1(key)); };
    const auto whole = [&](const char* key) { return wholeNumber(valueOf(data, QString::fromLatin1(key))); };

    if (has("MaxChannelNumber"))
        readChannels(data, prop);
    readIdentity(data, prop);
    if (has("DynamicInformation")) {
        const QJsonObject dyn = valueOf(data, QStringLiteral("DynamicInformation")).toObject();
        if (!dyn.isEmpty()) {
            prop.nRunTime = number64(dyn.value(QStringLiteral("RunTime")));
            prop.nStorageRemainCapacity = number64(dyn.value(QStringLiteral("StorageRemainCapacity")));
        }
    }
    if (has("RebootStatus"))
        prop.nRebootStatus = whole("RebootStatus");
    if (has("StorageStatus"))
        prop.nStorageStatus = whole("StorageStatus");
    if (has("DiskState"))
        prop.nDiskState = whole("DiskState");
    readFunctionSet(data, prop);
    // An answer without OneClickMasking sets the flag back to 0, but leaves the last value in
    // live.
    prop.nHasOneClickMasking = has("OneClickMasking") ? 1 : 0;
    if (has("OneClickMasking"))
        live.nOneClickMasking = whole("OneClickMasking");
    readAbilities(data, prop);
    // Must follow readAbilities, which may have just set nSupportPTZ. With no AbilityMap in the
    // answer, the value prop already held decides.
    prop.nHasPtzStatus = (has("Get_PTZ_Status") || prop.nSupportPTZ == 1) ? 1 : 0;
    if (has("Get_PTZ_Status"))
        live.nPtzStatus = whole("Get_PTZ_Status");
    if (has("PtzSpeed"))
        live.nPtzSpeed = whole("PtzSpeed");
    // Read after DynamicInformation on purpose of precedence: when both are present, SRunTime
    // replaces the RunTime stored above.
    if (has("SRunTime"))
        prop.nRunTime = number64(valueOf(data, QStringLiteral("SRunTime")));
    readTimeZone(data, prop);
}

DevicePage ParseDevicePage(const QByteArray& data)
{
    DevicePage page;
    const QJsonObject o = objectOf(data);
    // A total that is not a number leaves the default of nTotal; a number that is no whole int,
    // such as 2.5, gives -1.
    if (o.value(QStringLiteral("total")).isDouble())
        page.nTotal = wholeNumber(o.value(QStringLiteral("total")), -1);
    const QJsonArray list = o.value(QStringLiteral("data")).toArray();
    // Counts the raw entries, including those skipped below for not being objects, so it can
    // exceed the size of devices.
    page.nListed = list.size();
    for (const QJsonValue& item : list) {
        if (!item.isObject())
            continue;
        const QJsonObject d = item.toObject();
        Iot_DeviceInfo info;
        info.sIotId = text(d.value(QStringLiteral("iotId")));
        info.sProductModel = text(d.value(QStringLiteral("productModel")));
        info.sProductKey = text(d.value(QStringLiteral("productKey")));
        info.sCategoryKey = text(d.value(QStringLiteral("categoryKey")));
        info.sDeviceName = text(d.value(QStringLiteral("deviceName")));
        info.sNickName = text(d.value(QStringLiteral("nickName")));
        info.nStatus = wholeNumber(d.value(QStringLiteral("status")));
        info.nOwned = wholeNumber(d.value(QStringLiteral("owned")));
        page.devices.append(info);
    }
    return page;
}

VisibilityAnswer ParseVisibility(const QByteArray& body)
{
    VisibilityAnswer answer;
    const QJsonObject o = objectOf(body);
    // The presence of nvrId alone makes the answer valid. A missing channels list still gives a
    // valid answer, with no channels.
    if (!o.contains(QStringLiteral("nvrId")))
        return answer;
    answer.bValid = true;
    answer.sNvrId = text(o.value(QStringLiteral("nvrId")));
    for (const QJsonValue& item : o.value(QStringLiteral("channels")).toArray()) {
        if (!item.isObject())
            continue;
        const QJsonObject c = item.toObject();
        // The second member is true when hide is 0, and also when hide is missing or not a whole
        // number; hide 1 gives false.
        answer.channels.append({wholeNumber(c.value(QStringLiteral("channelNumber"))),
                                wholeNumber(c.value(QStringLiteral("hide"))) == 0});
    }
    return answer;
}

QByteArray VisibilityQueryBody(const QString& sNvrId, const QVector<int>& channels)
{
    QJsonArray list;
    for (int n : channels) {
        // Numbers below 1 are left out: {3, 0, -1} sends only channel 3. If none remain, the body
        // still carries an empty channels array.
        if (n > 0)
            list.append(QJsonObject{{QStringLiteral("channelNumber"), n}});
    }
    const QJsonObject body{{QStringLiteral("nvrId"), sNvrId}, {QStringLiteral("channels"), list}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Unlike objectOf, this keeps a broken body apart from an empty object, which callers need to tell
// failure from missing members.
std::optional<QJsonObject> ParseObject(const QByteArray& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

// Uses the strict reader because wholeNumber would turn a missing resp_code, or "0" sent as text,
// into 0 and so into success.
bool IsServerSuccess(const QJsonObject& answer)
{
    const std::optional<int> code = strictWholeNumber(answer.value(QStringLiteral("resp_code")));
    return code && *code == 0;
}

std::optional<SharePermission_t> ParseSharePermission(const QByteArray& body)
{
    const std::optional<QJsonObject> o = ParseObject(body);
    if (!o || !IsServerSuccess(*o))
        return std::nullopt;
    const QJsonObject data = o->value(QStringLiteral("data")).toObject();
    // Without a permissions member there is no result, rather than a record of zeros. Once it is
    // present, each permission it lacks, or gives as something other than a whole number, reads as
    // 0.
    if (!data.contains(QStringLiteral("permissions")))
        return std::nullopt;
    const QJsonObject p = data.value(QStringLiteral("permissions")).toObject();
    const auto get = [&](const char* key) { return wholeNumber(p.value(QString::fromLatin1(key))); };
    SharePermission_t perm;
    perm.nVideoControl = get("video_control");
    perm.nCloudStorage = get("cloud_storage");
    perm.nPlayback = get("playback");
    perm.nVoice = get("voice");
    perm.nOsd = get("osd");
    perm.nShelter = get("shelter");
    perm.nDevManage = get("dev_manage");
    perm.nNightVision = get("nightVision");
    perm.nLight = get("light");
    return perm;
}

std::optional<CloudStorageAnswer> ParseCloudStorage(const QByteArray& body)
{
    const std::optional<QJsonObject> o = ParseObject(body);
    // Only the presence of data is required; if it is not an object, the answer is still returned,
    // with zeros and an empty code.
    if (!o || !IsServerSuccess(*o) || !o->contains(QStringLiteral("data")))
        return std::nullopt;
    const QJsonObject data = o->value(QStringLiteral("data")).toObject();
    return CloudStorageAnswer{wholeNumber(data.value(QStringLiteral("service_status"))),
                              text(data.value(QStringLiteral("commodity_code"))),
                              number64(data.value(QStringLiteral("remain_time")))};
}

}  // namespace IotAnswers
