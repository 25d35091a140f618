/*
 * Builds the world a playback test runs in and records what playback does in it. Scenario gathers
 * devices, recordings, spans, events and faults in one JSON document, which reaches the test cloud
 * only on send(), while its device builders also fill IotModel at once. VodSignals turns the
 * signals of a play control into text lines and lists that tests wait on or count. The request
 * readers then show what was asked of the cloud. Media must be prepared before anything is played,
 * and the signal recorder must exist before the action it is to observe.
 */
#include "VodTestSupport.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "BL_MsgPlayControl.h"
#include "BL_VodPlayControl.h"
#include "ConfigMgr.h"
#include "IotModel.h"
#include "MediaSetup.h"
#include "RenderViewMgr.h"

namespace vodtest {

// ASSERT_TRUE returns from this function only, so a caller runs on after a failure unless it
// checks for one. The flag is set last, so a failed attempt is tried again by the next call.
void prepareMedia()
{
    static bool prepared = false;
    if (prepared)
        return;
    ASSERT_TRUE(testsupport::prepareMedia(cloud())) << "the test cloud could not make its media";
    testsupport::configureMedia(cloud());
    ConfigMgr::getInstance()->LoadConfig();
    prepared = true;
}

// Call it only while a test is running, since there is no current test info otherwise. The suite
// name is left out and the rest is cut at 40 characters, so tests that agree in those characters
// share an id.
QString testDeviceId()
{
    return QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name()).left(40);
}

// Covers play ids 0 and 1 only; a test that plays on another id has to reset that view itself.
void resetPlaybackViews()
{
    for (int nPlayId = 0; nPlayId < 2; ++nPlayId)
        RenderViewMgr::getInstance()->ResetPlaybackView(nPlayId);
}

// Script it before the request is made. The rule is limited to one use, so a later request on the
// same path is not delayed by it.
void holdNextAnswer(const std::string& path, int ms)
{
    Json::Value hold;
    hold["listener"] = "gateway";
    hold["path"] = path;
    hold["action"] = "pass";
    hold["delay_ms"] = ms;
    hold["times"] = 1;
    cloud().script(hold);
}

// setTimeZone keeps the clock reading and changes the instant: 2024-03-05T10:00:00 with "+08:00"
// becomes 02:00:00 UTC.
qint64 at(const char* localTime, const char* offset)
{
    QDateTime t = QDateTime::fromString(localTime, Qt::ISODate);
    t.setTimeZone(ZoneFromOffsetText(offset));
    return t.toSecsSinceEpoch();
}

// The capital Z in the format is a plain letter, not a conversion, so the text is true only
// because the time is built in UTC. A lowercase z would print milliseconds.
std::string isoUtc(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString("yyyy-MM-ddThh:mm:ssZ").toStdString();
}

// Takes a length in seconds, whereas span() takes an end. Begin 1709600000 with length 30 gives
// 2024-03-05T00:53:20Z to 00:53:50Z.
Json::Value recording(const std::string& name, qint64 begin, qint64 length, const std::string& clip)
{
    Json::Value r;
    r["fileName"] = name;
    r["beginTimeUTC"] = isoUtc(begin);
    r["endTimeUTC"] = isoUtc(begin + length);
    r["clip"] = clip;
    return r;
}

// The keys are those ParseSDPage reads from a TimeList entry. The cast names the exact integer
// type, because qint64 can be a different type of the same width and leave the Json::Value
// constructor ambiguous.
Json::Value span(qint64 begin, qint64 end, int type)
{
    Json::Value s;
    s["BeginTime"] = Json::Int64(begin);
    s["EndTime"] = Json::Int64(end);
    s["Type"] = type;
    return s;
}

// Changes the scenario document only, not IotModel. Entries are appended, so a second call with
// the same id lists the device twice.
void Scenario::cloudDevice(const QString& id, const QString& zone)
{
    Json::Value dev;
    dev["iotId"] = id.toStdString();
    dev["owned"] = 1;
    dev["properties"]["TimeZoneSetting"]["TimeZone"] = zone.toStdString();
    m_doc["devices"][eventstest::kAccount].append(dev);
}

void Scenario::camera(const QString& id, const QString& zone, const std::function<void(Iot_DeviceProperty&)>& edit)
{
    Iot_DeviceInfo info;
    info.sIotId = id;
    info.sProductKey = "pkCam";
    info.sCategoryKey = "Camera";
    IotModel::getInstance()->AddDevice(info);
    Iot_DeviceProperty prop;
    prop.sTimeZone = zone;
    prop.nSDPlayFirst = 0;
    // Runs after the defaults, so a test can override any of them. The cloud entry below still
    // uses the zone argument, so changing sTimeZone here makes the model and the cloud disagree.
    // An empty function must not be called, as it would throw.
    if (edit)
        edit(prop);
    IotModel::getInstance()->SetDeviceProperty(id, prop);
    cloudDevice(id, zone);
}

// Without the pair, only lens0 is attached to the parent in IotModel. Both ids are still returned
// and both are still listed in the cloud, so a test can use the second lens as one the model does
// not know.
QStringList Scenario::twoLens(const QString& parent, bool withPair)
{
    const QStringList lenses{parent + "-lens0", parent + "-lens1"};
    Iot_DeviceInfo info;
    info.sIotId = parent;
    info.sProductKey = "pkDuo";
    info.sCategoryKey = "Camera";
    const char* keys[] = {"a1DuoPanTiltA", "a1DuoFixedA"};
    for (int i = 0; i < (withPair ? 2 : 1); ++i) {
        Iot_DeviceInfo lens;
        lens.sIotId = lenses[i];
        lens.sProductKey = keys[i];
        lens.sCategoryKey = "Camera";
        lens.sParentIotId = parent;
        info.vecSubDev.push_back(lens);
    }
    IotModel::getInstance()->AddDevice(info);
    Iot_DeviceProperty prop;
    prop.nSDPlayFirst = 0;
    IotModel::getInstance()->SetDeviceProperty(parent, prop);
    cloudDevice(parent, "+08:00");
    for (const QString& lens : lenses)
        cloudDevice(lens, "+08:00");
    return lenses;
}

// Returns the channel id, for example "nvr-ch1" for "nvr". The zone property is set on the
// recorder alone; the channel is tied to it through sParentIotId and gets no property of its own
// in the model.
QString Scenario::recorder(const QString& recorder, const QString& zone)
{
    const QString channel = recorder + "-ch1";
    Iot_DeviceInfo info;
    info.sIotId = recorder;
    info.sProductKey = "pkNvr";
    info.sCategoryKey = "NVR";
    Iot_DeviceInfo sub;
    sub.sIotId = channel;
    sub.sProductKey = "pkCam";
    sub.sCategoryKey = "Camera";
    sub.sParentIotId = recorder;
    sub.nChannelNum = 1;
    info.vecSubDev.push_back(sub);
    IotModel::getInstance()->AddDevice(info);
    Iot_DeviceProperty prop;
    prop.sTimeZone = zone;
    IotModel::getInstance()->SetDeviceProperty(recorder, prop);
    cloudDevice(recorder, zone);
    cloudDevice(channel, zone);
    return channel;
}

// Replaces any earlier list for this id; it does not add to it.
void Scenario::recordings(const QString& id, const Json::Value& list)
{
    m_doc["media"]["recordings"][id.toStdString()] = list;
}

void Scenario::spans(const QString& id, const Json::Value& list)
{
    m_doc["media"]["sd_spans"][id.toStdString()] = list;
}

// Shorthand for a single span of the default type. It goes through the list form, so it also
// replaces what was set before.
void Scenario::spans(const QString& id, qint64 begin, qint64 end)
{
    Json::Value list(Json::arrayValue);
    list.append(span(begin, end));
    spans(id, list);
}

// Holds one fault per device, so the last call wins.
void Scenario::fault(const QString& id, const std::string& kind)
{
    m_doc["record_faults"][id.toStdString()] = kind;
}

void Scenario::events(const QString& id, const Json::Value& list)
{
    m_doc["events"][id.toStdString()] = list;
}

// Call it after the builder methods, as the whole document goes out in one piece.
void Scenario::send() const
{
    cloud().loadScenario(m_doc);
}

// An empty identifier selects every request on the path. Reading a missing key from a const
// Json::Value gives null, which reads as empty text, so a request without an identifier is simply
// left out when filtering.
std::vector<Sent> sent(const std::string& path, const std::string& identifier)
{
    std::vector<Sent> out;
    for (const Json::Value& entry : eventstest::gatewayRequests(path)) {
        const Json::Value& body = entry["body"];
        if (!identifier.empty() && body["params"]["identifier"].asString() != identifier)
            continue;
        out.push_back({body["request"]["apiVer"].asString(), body["params"]});
    }
    return out;
}

// A query of device=cam&begin=100&end=200 yields the pair 100, 200 for "cam". A missing or
// malformed number becomes 0 instead of dropping the pair.
std::vector<std::pair<qint64, qint64>> fetchedSpans(const std::string& device)
{
    std::vector<std::pair<qint64, qint64>> out;
    for (const Json::Value& entry : cloud().requests("media", "/media/sd")) {
        const QUrlQuery query(QString::fromStdString(entry["query"].asString()));
        if (query.queryItemValue("device").toStdString() == device)
            out.emplace_back(query.queryItemValue("begin").toLongLong(), query.queryItemValue("end").toLongLong());
    }
    return out;
}

// Connections are queued with this object as context, so the handlers run in its thread and the
// lists need no lock. Nothing is recorded until that thread's event loop runs, so a test must wait
// and not read the lists right after an action.
VodSignals::VodSignals(BL_VodPlayControl& vod)
{
    clock.start();
    connectPlayers(vod);
    using V = BL_VodPlayControl;
    const auto q = Qt::QueuedConnection;
    connect(&vod, &V::sig_RefreshCloudRecord, this, [this](QString id) { add("refresh-cloud " + id); }, q);
    connect(&vod, &V::sig_RefreshSDRecords, this, [this](QString id) { add("refresh-sd " + id); }, q);
    connect(&vod, &V::sig_VodEmpty, this, [this](int p, QString id) { add(QString("empty %1 %2").arg(p).arg(id)); }, q);
    connect(&vod, &V::sig_VodPlayError, this, [this](int p, int code, int sub, QString msg) {
        // The message is substituted last, so a "%1" inside it stays as text and is not taken for
        // a placeholder.
        add(QString("error %1 %2 %3 %4").arg(p).arg(code).arg(sub).arg(msg));
    }, q);
    connect(&vod, &V::sig_playCloudRecord, this, [this](int p, QString id) { add(QString("play-cloud %1 %2").arg(p).arg(id)); }, q);
    connect(&vod, &V::sig_playSDRecord, this, [this](int p, QString id) { add(QString("play-sd %1 %2").arg(p).arg(id)); }, q);
    connect(&vod, &V::sig_ContinueQueryCloudRecord, this, [this](QString id, qlonglong b, qlonglong e, bool a, int p) {
        // The flag prints as 1 or 0: "next-cloud cam 100 200 1 0" has a set flag and play id 0.
        add(QString("next-cloud %1 %2 %3 %4 %5").arg(id).arg(b).arg(e).arg(a).arg(p));
    }, q);
    connect(&vod, &V::sig_ContinueQuerySDRecords, this, [this](QString id, qlonglong b, qlonglong e, bool a, int p) {
        add(QString("next-sd %1 %2 %3 %4 %5").arg(id).arg(b).arg(e).arg(a).arg(p));
    }, q);
    connect(&vod, &V::sig_CloudMonthRecord, this, [this](QString id, QString month, QString flags) {
        add(QString("month-cloud %1 %2 %3").arg(id, month, flags));
    }, q);
    connect(&vod, &V::sig_SDMonthRecord, this, [this](QString id, QString month, QString flags) {
        add(QString("month-sd %1 %2 %3").arg(id, month, flags));
    }, q);
}

void VodSignals::connectPlayers(BL_VodPlayControl& vod)
{
    using V = BL_VodPlayControl;
    const auto q = Qt::QueuedConnection;
    // Positions go to their own list and add no line, so count() and waitFor() do not see them.
    // The stored time is that of delivery through the queue, not of the emit.
    connect(&vod, &V::sig_CurVodPosition, this, [this](int p, qlonglong ms) {
        positions.push_back({p, ms, clock.elapsed()});
    }, q);
    connect(&vod, &V::sig_VodPlayStatus, this, [this](QString id, int state) { add(QString("status %1 %2").arg(id).arg(state)); }, q);
    connect(&vod, &V::sig_VodFirstFrameArrived, this, [this](int p) { add(QString("first %1").arg(p)); }, q);
    connect(&vod, &V::sig_VodMuteStatus, this, [this](QString id, bool m) { add(QString("mute %1 %2").arg(id).arg(int(m))); }, q);
    connect(&vod, &V::sig_VodPlayCompletion, this, [this](QString id) { add("completion " + id); }, q);
    connect(&vod, &V::sig_AutoSeekToNextCloudRecord, this, [this](int p, QString id, QString file, long) {
        add(QString("next-recording %1 %2 %3").arg(p).arg(id, file));
    }, q);
    // The file name is kept only in the list, so lines stay predictable as "snapshot id status".
    // The signal has no duration, hence the 0.
    connect(&vod, &V::sig_VodSnapShotStatus, this, [this](QString id, int status, QString file) {
        snapshots.push_back({id, status, file, 0});
        add(QString("snapshot %1 %2").arg(id).arg(status));
    }, q);
    connect(&vod, &V::sig_VodRecordStatus, this, [this](QString id, int status, QString file, long duration) {
        records.push_back({id, status, file, duration});
        add(QString("record %1 %2").arg(id).arg(status));
    }, q);
}

// Lines reuse the wording of the other constructor so the same helpers work, but completion here
// has the play id first: "completion 0 cam", not "completion cam". Positions, snapshots and
// records stay empty.
VodSignals::VodSignals(BL_MsgPlayControl& clip)
{
    using M = BL_MsgPlayControl;
    const auto q = Qt::QueuedConnection;
    clock.start();
    connect(&clip, &M::sig_MsgVodPlayStatus, this, [this](QString id, int state) { add(QString("status %1 %2").arg(id).arg(state)); }, q);
    connect(&clip, &M::sig_MsgVodFirstFrameArrived, this, [this](int p) { add(QString("first %1").arg(p)); }, q);
    connect(&clip, &M::sig_MsgVodCompletion, this, [this](int p, QString id) { add(QString("completion %1 %2").arg(p).arg(id)); }, q);
    connect(&clip, &M::sig_MsgVodEmpty, this, [this](int p, QString id) { add(QString("empty %1 %2").arg(p).arg(id)); }, q);
    connect(&clip, &M::sig_MsgVodPlayError, this, [this](int p, int code, int sub, QString msg) {
        add(QString("error %1 %2 %3 %4").arg(p).arg(code).arg(sub).arg(msg));
    }, q);
    connect(&clip, &M::sig_playCloudRecord, this, [this](int p, QString id) { add(QString("play-cloud %1 %2").arg(p).arg(id)); }, q);
    connect(&clip, &M::sig_playSDRecord, this, [this](int p, QString id) { add(QString("play-sd %1 %2").arg(p).arg(id)); }, q);
}

// Matches by prefix, so "first 1" also counts "first 10".
int VodSignals::count(const QString& prefix) const
{
    return with(prefix).size();
}

QStringList VodSignals::with(const QString& prefix) const
{
    QStringList out;
    for (const QString& line : lines)
        if (line.startsWith(prefix))
            out << line;
    return out;
}

// n is a total since construction, not a number of new lines. To wait for one more, pass the
// earlier count plus one.
bool VodSignals::waitFor(const QString& prefix, int n, int timeoutMs)
{
    return waitUntil([&] { return count(prefix) >= n; }, timeoutMs);
}

// Success takes the full timeout, while one line too many fails early. Too few lines fail as well:
// with n of 1, none at the end gives false.
bool VodSignals::staysAt(const QString& prefix, int n, int timeoutMs)
{
    return !waitUntil([&] { return count(prefix) > n; }, timeoutMs) && count(prefix) == n;
}

// from indexes the list shared by all play ids, not the filtered result. Take positions.size()
// before an action to see only what follows it.
QVector<qint64> VodSignals::positionsOf(int nPlayId, int from) const
{
    QVector<qint64> out;
    for (int i = from; i < positions.size(); ++i)
        if (positions[i].nPlayId == nPlayId)
            out << positions[i].nMs;
    return out;
}

// Both bounds are inclusive, and any position since from may match, not just the latest. With an
// old from, a position reported before a seek can satisfy the wait.
bool VodSignals::waitForPosition(int nPlayId, qint64 low, qint64 high, int from, int timeoutMs)
{
    return waitUntil([&] {
        for (qint64 ms : positionsOf(nPlayId, from))
            if (ms >= low && ms <= high)
                return true;
        return false;
    }, timeoutMs);
}

std::vector<std::string> logLinesWith(const std::string& text)
{
    // The qualified name is needed; unqualified, this would call itself.
    return eventstest::logLinesWith(text);
}

}  // namespace vodtest
