#pragma once

// A local recording of a player's stream: an ".mp4" with a ".jpg" thumbnail of the same
// name, begun and ended as the live and recorded-playback controllers do it. The player is
// reached through four calls, so one piece serves both kinds of player.
//
// Begin starts the recording and takes the thumbnail; if either fails nothing stays
// behind: a started recording is stopped and both files are deleted. End stops it and
// judges the result: a recording of 4 seconds or less (whole seconds of the monotonic
// clock) is deleted with its thumbnail when the short rule applies; a kept recording
// whose file is missing or empty after the stop is a failure, whatever the stop said.
// No lock and no signal: callers keep their own tables and report the outcome. Any thread.

#include <functional>

#include <QString>

#include "MediaRecords.h"

namespace LocalRecording {

// What a recording needs of its player.
struct Player_t {
    std::function<int(const char* path)> startRecord;
    std::function<int(const char* path)> snapshot;
    std::function<int()> stopRecord;
    std::function<int()> recordDuration;
};

// The four calls of a zymedia player (live or recorded).
template <typename ZyPlayer>
Player_t Of(ZyPlayer* player)
{
    return Player_t{[player](const char* path) { return player->startRecord(path); },
                    [player](const char* path) { return player->snapshot(path, 0); },
                    [player] { return player->stopRecord(); },
                    [player] { return player->getRecordDuration(); }};
}

// What a caller reports of a recording: the status of the record-status signals
// (RecordStatus), the kept file (empty when none) and the duration the player gave.
struct Outcome_t {
    int nStatus = kRecordSaved;
    QString sFile;
    int nDuration = 0;
    // The stop's own result, for the caller's log line.
    int nStopResult = 0;
    // The ".mp4" existed and was deleted under the short rule.
    bool bRemovedShort = false;
};

// The thumbnail beside a recording: the path with "jpg" for its last three characters.
QString ThumbnailPath(const QString& sRecordFile);

// Starts recording into sRecordFile; the result of the player's calls, 0 when it runs.
// When not 0 nothing is left behind and the outcome to report is (result, "", 0).
int Begin(const Player_t& player, const QString& sRecordFile);

// Ends a recording that ran nElapsedMs by the monotonic clock.
Outcome_t End(const Player_t& player, const QString& sRecordFile, qint64 nElapsedMs, bool bShortRule);

// Recordings longer than this (4 whole seconds) are kept.
constexpr qint64 kShortestKeptSeconds = 4;
// A recording is stopped by the record watch after this long.
constexpr qint64 kLongestMs = 3600 * 1000;

}  // namespace LocalRecording
