#pragma once

// Shared by the recorded-playback programs that talk to the test cloud (its session is the
// event programs' one: a temporary home, a private cloud, the account signed in): devices
// put both into IotModel and into the cloud's scenario, recordings listed for the media
// role, the controllers' signals logged as they reach the GUI thread, the gateway's and the
// media listener's request logs read back, and, for the programs that play, the cloud's
// media made and zymedia configured for it.

#include <functional>
#include <string>
#include <vector>

#include <QDate>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <json/json.h>

#include "EventsCloud.h"
#include "IotRecords.h"
#include "QtPrinters.h"

class BL_MsgPlayControl;
class BL_VodPlayControl;

namespace vodtest {

using eventstest::cloud;
using eventstest::waitUntil;

const char kCloudDayPath[] = "/vision/customer/record/query";
const char kCloudMonthPath[] = "/vision/customer/monthrecord/query";
const char kServicePath[] = "/thing/service/invoke";

// How long a seek may take to show: a second, more under a sanitizer, which slows the
// players down several times over.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kSeekShowsWithinMs = 5000;
#else
constexpr int kSeekShowsWithinMs = 1000;
#endif

// The programs that play: the cloud's media made, zymedia pointed at it (short time-outs)
// and the settings loaded, so snapshots and recordings land in the temporary home. Once.
void prepareMedia();

// The device id of the running test: its name, cut to 40 characters, so tests never share
// a device in the process-wide models or the cloud.
QString testDeviceId();
// Fresh views for both recorded-playback play ids.
void resetPlaybackViews();
// The next request to the gateway path is held for a while before it is answered.
void holdNextAnswer(const std::string& path, int ms);

// Seconds since the epoch of a device-local clock time ("2024-03-05T10:00:00") at an offset.
qint64 at(const char* localTime, const char* offset = "+08:00");
std::string isoUtc(qint64 seconds);
// One cloud recording entry for the media role's list.
Json::Value recording(const std::string& name, qint64 begin, qint64 length, const std::string& clip = "record.mp4");
Json::Value span(qint64 begin, qint64 end, int type = 1);

// The scenario of one test, built up and sent whole (the cloud replaces top-level keys).
class Scenario final {
public:
    // A plain camera in the model and the cloud, its clock at `zone`; edit changes its
    // property record before it is stored.
    void camera(const QString& id, const QString& zone = "+08:00",
                const std::function<void(Iot_DeviceProperty&)>& edit = {});
    // A two-lens camera: parent and lenses in the model (lenses only when withPair), all in
    // the cloud. Answers the lens ids.
    QStringList twoLens(const QString& parent, bool withPair);
    // A recorder with one channel camera in the model, both in the cloud; the recorder's
    // clock at `zone`. Answers the channel's id.
    QString recorder(const QString& recorder, const QString& zone);
    void recordings(const QString& id, const Json::Value& list);
    void spans(const QString& id, const Json::Value& list);
    // One span [begin, end].
    void spans(const QString& id, qint64 begin, qint64 end);
    void fault(const QString& id, const std::string& kind);
    // Alarm events of the device for the events role.
    void events(const QString& id, const Json::Value& list);
    void send() const;

private:
    void cloudDevice(const QString& id, const QString& zone);
    Json::Value m_doc;
};

// Gateway requests to a path (for the service path only those of the identifier), oldest
// first: the envelope's "apiVer" under "apiVer" and its "params".
struct Sent {
    std::string apiVer;
    Json::Value params;
};
std::vector<Sent> sent(const std::string& path, const std::string& identifier = "");

// The begin and end (seconds) of the SD spans the players fetched from the media listener,
// oldest first.
std::vector<std::pair<qint64, qint64>> fetchedSpans(const std::string& device);

// The controller's result and internal signals as text lines, in the order they reach the
// GUI thread (queued):
//   "refresh-cloud <id>", "refresh-sd <id>", "empty <play> <id>", "error <play> <code> <sub> <msg>",
//   "play-cloud <play> <id>", "play-sd <play> <id>", "next-cloud <id> <begin> <end> <auto> <play>",
//   "next-sd ...", "month-cloud <id> <month> <flags>", "month-sd <id> <month> <flags>",
//   and of its players "status <id> <state>", "first <play>", "mute <id> <0|1>", "completion <id>",
//   "next-recording <play> <id> <file>", "snapshot <id> <status>", "record <id> <status>"
// with the positions, snapshots and recordings apart.
class VodSignals final : public QObject {
public:
    explicit VodSignals(BL_VodPlayControl& vod);
    // The message-clip controller's signals: "empty <play> <id>", "error <play> <code> <sub>
    // <msg>", "play-cloud <play> <id>", "play-sd <play> <id>", "status <id> <state>",
    // "first <play>", "completion <play> <id>".
    explicit VodSignals(BL_MsgPlayControl& clip);

    struct Position {
        int nPlayId = 0;
        qint64 nMs = 0;    // the playback time reported
        qint64 nAtMs = 0;  // when it arrived, on the signals' own clock
    };
    struct File {
        QString sIotId;
        int nStatus = 0;
        QString sFile;
        long nDuration = 0;
    };

    QStringList lines;
    QVector<Position> positions;
    QVector<File> snapshots;
    QVector<File> records;
    QElapsedTimer clock;
    int count(const QString& prefix) const;
    QStringList with(const QString& prefix) const;
    // Waits until `n` lines begin with the prefix.
    bool waitFor(const QString& prefix, int n = 1, int timeoutMs = 15000);
    // True when no further line with the prefix comes within the time.
    bool staysAt(const QString& prefix, int n, int timeoutMs = 500);
    // The positions of a play id from the index on.
    QVector<qint64> positionsOf(int nPlayId, int from = 0) const;
    // Waits until a position of the play id within [low, high] arrives after the index.
    bool waitForPosition(int nPlayId, qint64 low, qint64 high, int from = 0, int timeoutMs = 15000);

private:
    void connectPlayers(BL_VodPlayControl& vod);
    void add(const QString& line) { lines << line; }
};

// Client log lines captured so far that contain the text.
std::vector<std::string> logLinesWith(const std::string& text);

}  // namespace vodtest
