/*
 * Parses each JSON push of the connection channel and emits it as a typed signal. onCommand checks
 * the envelope, then picks one of four dispatch methods by the push's method text; each reads a
 * device id and its values, and all but the bind notice also a time, before emitting. readDeviceId
 * and readTime log and refuse what they cannot use, so no signal carries an empty id or an
 * unrepresentable time. Nothing parsed is kept between pushes; the connect state is atomic because
 * the channel's thread writes it.
 */
#include "MelcastMgr.h"

#include <cmath>
#include <optional>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTimer>

#include <glog/logging.h>

namespace {

constexpr int kReRegisterIntervalMs = 5000;

// Milliseconds arrive as JSON numbers; a fraction is cut toward zero, and anything that is
// not a number reads as 0. A number outside the 64-bit range has no time: nothing.
std::optional<qlonglong> timeOf(const QJsonValue& value)
{
    const double d = std::trunc(value.toDouble());
    // Converting a double beyond the target's range is undefined in C++, so the check must precede
    // the cast. The bound sits just under 2^63, about 9.223e18. For example, 1500.9 gives 1500,
    // while 1e19 gives nothing.
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18)
        return std::nullopt;
    return static_cast<qlonglong>(d);
}

// The live-state items of a properties push, in the order they are emitted.
struct PropertyItem {
    const char* key;
    // A member pointer lets one loop emit different signals; every entry needs this same signature
    // of id, int and time.
    void (MelcastMgr::*signal)(QString, int, qlonglong);
};
constexpr PropertyItem kPropertyItems[] = {
    {"Get_PTZ_Status", &MelcastMgr::sig_PTZ_Status},
    {"OneClickMasking", &MelcastMgr::sig_OneClickMasking},
    {"RemainConnNum", &MelcastMgr::sig_RemainConnNum},
    {"PtzSpeed", &MelcastMgr::sig_PtzSpeed},
};

}  // namespace

MelcastMgr::MelcastMgr()
    : m_pReRegisterTimer(std::make_unique<QTimer>())
{
    m_pReRegisterTimer->setInterval(kReRegisterIntervalMs);
    connect(m_pReRegisterTimer.get(), &QTimer::timeout, this, &MelcastMgr::slot_ReRegiste,
            Qt::QueuedConnection);
}

MelcastMgr::~MelcastMgr()
{
    // The channel was given a raw pointer to this object, so both registrations are withdrawn
    // before the members are destroyed.
    UnregisterListeners();
}

void MelcastMgr::RegisterListeners()
{
    IMelcast* channel = getSharedMelcast();
    channel->addConnectListener(this);
    channel->addDownstreamListener(this);
    m_pReRegisterTimer->start();
}

void MelcastMgr::UnregisterListeners()
{
    IMelcast* channel = getSharedMelcast();
    channel->removeConnectListener(this);
    channel->removeDownstreamListener(this);
}

void MelcastMgr::slot_ReRegiste()
{
}

void MelcastMgr::onConnectStateChange(int state)
{
    LOG(INFO) << "IotConnectState Change: " << state;
    m_nConnectState.store(state);
}

bool MelcastMgr::acceptsTopic(const std::string& topic)
{
    // Both patterns are needed: in "/_thing/" an underscore follows the slash, so "/thing/" does
    // not match it.
    return topic.find("/thing/") != std::string::npos || topic.find("/_thing/") != std::string::npos;
}

void MelcastMgr::onCommand(const std::string& topic, const std::string& payload)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(payload));
    const QJsonObject root = doc.object();
    // The first fault found is the one logged. Absent params pass and read as an empty object
    // below, whereas params present as null, text or an array are refused.
    const QString fault = !doc.isObject() ? "not a JSON object"
        : !root.value("method").isString() ? "no method text"
        : root.contains("params") && !root.value("params").isObject() ? "params is not an object"
        : QString();
    if (!fault.isEmpty()) {
        dropMalformed(topic, fault);
        return;
    }
    const QJsonObject params = root.value("params").toObject();
    const QString method = root.value("method").toString();
    // A method matching none of these is ignored without a log entry, unlike a malformed push.
    if (method == "thing.events")
        dispatchEvents(topic, params);
    else if (method == "thing.status")
        dispatchStatus(topic, params);
    else if (method == "_thing.event.notify")
        dispatchBindNotify(topic, params);
    else if (method == "thing.properties")
        dispatchProperties(topic, params);
}

void MelcastMgr::dropMalformed(const std::string& topic, const QString& fault)
{
    LOG(WARNING) << "MelcastMgr dropped a malformed push on " << topic << ": " << fault.toStdString();
}

std::optional<qlonglong> MelcastMgr::readTime(const std::string& topic, const QJsonValue& value)
{
    // A missing time is not a fault: it reads as 0 and the push still goes out. Only a number out
    // of range yields nothing.
    const std::optional<qlonglong> time = timeOf(value);
    if (!time)
        dropMalformed(topic, "time out of range");
    return time;
}

bool MelcastMgr::readDeviceId(const std::string& topic, const QJsonObject& holder, QString* sIotId)
{
    // A push that names no device can change nothing; passing it on with an empty id
    // would only reach the pages as a status of "no device".
    const QJsonValue id = holder.value("iotId");
    if (!id.isString() || id.toString().isEmpty()) {
        dropMalformed(topic, "no device id");
        return false;
    }
    *sIotId = id.toString();
    return true;
}

void MelcastMgr::dispatchEvents(const std::string& topic, const QJsonObject& params)
{
    QString sIotId;
    // The type is tested first, so an event that is not an alert is skipped quietly and is never
    // logged for lacking an id.
    if (params.value("type").toString() != "alert" || !readDeviceId(topic, params, &sIotId))
        return;
    const std::optional<qlonglong> time = readTime(topic, params.value("time"));
    if (time)
        emit sig_AlertEvent(sIotId, *time, params.value("name").toString());
}

void MelcastMgr::dispatchStatus(const std::string& topic, const QJsonObject& params)
{
    QString sIotId;
    if (!readDeviceId(topic, params, &sIotId))
        return;
    const QJsonObject status = params.value("status").toObject();
    const std::optional<qlonglong> time = readTime(topic, status.value("time"));
    if (time)
        emit sig_UpdateDeviceState(sIotId, status.value("value").toInt(), *time);
}

void MelcastMgr::dispatchBindNotify(const std::string& topic, const QJsonObject& params)
{
    // Here the device id sits inside "value", not directly in params, so the push is of no use
    // without that member.
    if (params.value("identifier").toString() != "awss.BindNotify" || !params.contains("value"))
        return;
    const QJsonObject value = params.value("value").toObject();
    QString sIotId;
    if (!readDeviceId(topic, value, &sIotId))
        return;
    emit sig_BindNotify(sIotId, value.value("owned").toInt(), value.value("operation").toString());
}

void MelcastMgr::dispatchProperties(const std::string& topic, const QJsonObject& params)
{
    QString sIotId;
    if (!params.contains("items") || !readDeviceId(topic, params, &sIotId))
        return;
    const QJsonObject items = params.value("items").toObject();
    // An item "StorageStatus" is not passed on: nothing acts on it.
    for (const PropertyItem& item : kPropertyItems) {
        // A push may carry just some of the items; absent ones emit nothing, so receivers keep
        // what they had.
        if (!items.contains(item.key))
            continue;
        const QJsonObject entry = items.value(item.key).toObject();
        const std::optional<qlonglong> time = readTime(topic, entry.value("time"));
        // A bad time drops this item alone, and the loop goes on to the others.
        if (time)
            emit(this->*item.signal)(sIotId, entry.value("value").toInt(), *time);
    }
}
