#pragma once

// The set-up of the playback page programs: the device session of tests/devices against a
// private test cloud with the playback scenario (tests/cloud/scenarios/playback.json), and
// the device model filled by a real refresh of its accounts, as the composition root fills
// it. GUI thread.

#include <string>

#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVector>

#include "Common/DeviceTree.h"
#include "DevicesCloud.h"

class UI_Playback;

namespace playbacktest {

extern const devicestest::Account kPlayback;  // every kind of device the page plays or refuses
extern const devicestest::Account kOther;     // one camera of its own

// Devices of the playback scenario the programs name.
constexpr char kHarbour[] = "pb-harbour";  // a day of back-to-back cloud recordings
constexpr char kChannel[] = "pb-nvr-c1";   // a recorder's channel
constexpr char kLens1[] = "pb-duo-l1";     // the two lenses of a dual-lens camera
constexpr char kLens2[] = "pb-duo-l2";
constexpr char kDst[] = "pb-dst";          // a camera whose clock has daylight saving
constexpr char kOffline[] = "pb-offline";

// Starts the session once per program.
bool startSession(std::string* error);
testsupport::TestCloud& cloud();

// Signs the account in when it is not the one signed in and refreshes the model from the
// cloud until the list is in and every query of the refresh is answered.
bool refresh(const devicestest::Account& account, std::string* error);
// startSession, then refresh with the playback account: the model the page tests start from.
bool startWithPlaybackAccount(std::string* error);

// The model's top-level list as the main window hands it to the page.
QVector<DeviceTree_t> deviceList();

// The fixed-offset zone of a device's clock in the scenario.
QTimeZone zoneOf(const QString& sIotId);

// The media commands (stop, seek, speed, sound, pause, snapshot, record) that leave the
// page, or the main window that relays them, as text lines in the order they leave.
class CommandLines : public QObject {
public:
    template <class Sender>
    explicit CommandLines(Sender* sender)
    {
        const auto b = [](bool v) { return QString::number(v ? 1 : 0); };
        connect(sender, &Sender::sig_StopVod, this, [=](int n) { lines << QStringLiteral("stop %1").arg(n); });
        connect(sender, &Sender::sig_VodSeekTo, this,
                [=](int n, qlonglong t) { lines << QStringLiteral("seek %1 %2").arg(n).arg(t); });
        connect(sender, &Sender::sig_VodSetSpeed, this, [=](int n, float f) {
            speeds << f;
            lines << QStringLiteral("speed %1 %2").arg(n).arg(double(f));
        });
        connect(sender, &Sender::sig_VodMute, this,
                [=](int n, bool m) { lines << QStringLiteral("mute %1 %2").arg(n).arg(b(m)); });
        connect(sender, &Sender::sig_VodPause, this,
                [=](int n, bool p) { lines << QStringLiteral("pause %1 %2").arg(n).arg(b(p)); });
        connect(sender, &Sender::sig_VodSnapShot, this, [=](int n) { lines << QStringLiteral("snap %1").arg(n); });
        connect(sender, &Sender::sig_VodRecorder, this,
                [=](int n, bool r) { lines << QStringLiteral("record %1 %2").arg(n).arg(b(r)); });
    }
    QStringList with(const QString& prefix) const { return lines.filter(QRegularExpression("^" + prefix)); }
    QStringList lines;
    QVector<float> speeds;
};

// Runs what is queued: the results queued as the main window queues them and the page's
// markers behind them, then the deletions they caused.
void deliver();

// What a playback window shows: "tips <title>" while its tip page is up ("tips empty" for
// the empty page, "tips offline <time line>" for the offline page), "overlay <style>" while
// its overlay is, else "video" with a device bound or "nothing".
QString shown(UI_Playback* window);

}  // namespace playbacktest
