#pragma once

// What the live controller's programs share: one private test cloud with its media for the
// program, a controller with real zymedia and a clock the test can move, the controller's
// signals recorded, and the cloud's live counts.

#include <atomic>
#include <memory>
#include <string>

#include <QImage>
#include <QMap>
#include <QRect>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>
#include <json/json.h>

#include "BL_LivePlayControl.h"
#include "MediaSetup.h"
#include "QtWait.h"
#include "TestCloud.h"

namespace livetest {

using testsupport::waitUntil;

// Started on first use, stopped when the program ends.
testsupport::TestCloud& cloud();
// Signs the program in to the cloud's account service, so device actions reach the
// gateway with a token; the account and its devices come from the scenario given.
void signIn(const std::string& account, const Json::Value& devices);

// The monotonic clock of the controller, which a test moves on.
class TestClock final {
public:
    qint64 now() const;
    void advance(qint64 ms) { m_nOffsetMs += ms; }

private:
    std::atomic<qint64> m_nOffsetMs{0};
};

// zymedia's factories with the test's clock.
LiveMediaSeams_t realMedia(TestClock& clock);

// Every signal of one controller, recorded.
struct Signals {
    explicit Signals(BL_LivePlayControl& controller);

    // The last state reported for a device, -1 for none.
    int lastState(const QString& sIotId) const;
    bool waitState(const QString& sIotId, int state, int timeoutMs = 20000) const;
    // Emissions of a spy whose first argument is the device (or window).
    int countFor(const QSignalSpy& spy, const QVariant& first) const;

    QSignalSpy status;
    QSignalSpy error;
    QSignalSpy firstFrame;
    QSignalSpy reconn;
    QSignalSpy snapshot;
    QSignalSpy record;
    QSignalSpy mute;
    QSignalSpy intercom;
    QSignalSpy intercomError;
    QSignalSpy streamType;
    QSignalSpy refreshBar;
    QSignalSpy masking;
    QSignalSpy ptzStatus;
    QSignalSpy ptzSpeed;
    QSignalSpy remainConn;
};

// The media counts for a device of the program's cloud, or of another one.
int liveSessions(const std::string& device, const testsupport::TestCloud& in = cloud());
int liveOpen(const std::string& device, const testsupport::TestCloud& in = cloud());
int openLiveConnections(const testsupport::TestCloud& in = cloud());
long long talkBytes(const std::string& device, const testsupport::TestCloud& in = cloud());

// Log lines captured so far that contain the text.
size_t logCount(const std::string& text);
// Runs the event loop for a while, for rows that check that nothing happens.
void settle(int ms);
// The mean brightness (0-255) of an area of a picture, sampled every 4 pixels.
int brightness(const QImage& image, const QRect& area);
// Some pixel of a window's cell, its frame and a margin left out, differs between two
// pictures of the same place.
bool differs(const QImage& a, const QImage& b, const QRect& cell);
// The part of a view of `view` size that shows a picture of `picture` size, its aspect
// ratio kept (the bars around it left out).
QRect pictureArea(const QSize& view, const QSize& picture);

// The first picture of a clip of the cloud's media (its file name), decoded by the ffmpeg
// command; null when it cannot be.
QImage firstPicture(const testsupport::TestCloud& in, const std::string& clip);
// A pattern camera's number as its live clip draws it, white on a dark box at the bottom
// left, read from a picture of any size: how well it matches the mark in each camera's
// own picture (`cameras`: number -> a picture of its clip) brought to the same size. The
// best and the second best number, and how far each is from the picture's mark (0 the
// same white pixels, 1 none shared).
struct MarkMatch {
    int best = 0;
    double bestDistance = 1;
    int second = 0;
    double secondDistance = 1;
};
MarkMatch matchMark(const QImage& picture, const QMap<int, QImage>& cameras);
// The picture shows camera `number`'s mark, and clearly none other.
::testing::AssertionResult showsMark(const QImage& picture, int number, const QMap<int, QImage>& cameras);

// The recordings and thumbnails in the user's video folder, by name.
QStringList videoFolderFiles();
// The next `times` gateway requests to the path are answered that way (core scripts:
// "pass" after delayMs, "hang", ...).
void scriptGateway(const std::string& path, const std::string& action, int delayMs, int times);

}  // namespace livetest
