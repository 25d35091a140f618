#pragma once

// The recorded-playback controller: asks the cloud which recordings a device has (per month
// for the calendar, per day for the time line), keeps the day's lists in VodModel and plays
// them on play ids 0 and 1 (a two-lens camera's lenses), one recording after the next, with
// seeking, speed, pause, sound, snapshots and local recordings. Its results leave as
// signals; it shows nothing itself.
//
// Lives on the GUI thread; its slots, timers and public operations are called there.
// Record answers are handled on the cloud API client's threads and player events on the
// media library's threads (and, inside start and stop, on the calling thread); both emit
// the result signals there, so receivers get them queued. The per-play-id tables are
// guarded by one mutex held for the access only: never over a player call, a file
// operation or an emit.
//
// Every day query (both lenses share one), and every month query, starts a new generation
// of its kind: answers and queued follow-ups (next page, autoplay) of an older one only log.
// Every stop and every new source of a play id starts a new session of its player: a
// first frame, error, completion, queued seek or next recording of an earlier session is
// dropped.

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QTimer>
#include <QVector>

#include "VodPlayerSlot.h"
#include "zymedia/IZyPlayerCallback.h"
#include "zymedia/IZyPlayerExternalRenderCallback.h"

class BL_VodPlayControl final : public QObject,
                                public IZyPlayerCallback,
                                public IZyPlayerExternalRenderCallback {
    Q_OBJECT
    Q_DISABLE_COPY(BL_VodPlayControl)

public:
    static constexpr int kPlayers = 2;

    explicit BL_VodPlayControl(QObject* parent = nullptr);
    BL_VodPlayControl(const VodMediaSeams_t& seams, QObject* parent = nullptr);
    ~BL_VodPlayControl() override;

    // Makes both players with their muted outputs (ending an earlier set first) and starts
    // the render tick.
    void InitVodPlayers();
    // Stops and frees both players and their outputs; a running recording ends and is
    // reported. The answers of queries still on their way, and their follow-ups, only log
    // (a signed-out account's list neither shows nor plays on the next set).
    void DestroyVodPlayers();

    // Stops the play id's player unless it is idle and joins its old sessions; a queued
    // seek or next recording of it is dropped.
    void StopVodPlayer(int nPlayId);
    void StopAllVodPlayers();
    // Cloud recording of the device by file name from startMs on; play ids 0-1. The player
    // is stopped first.
    void SetCloudRecordDataSource(int nPlayId, const QString& sIotId, const QString& sFileName, int nStartMs);
    // SD span [begin, end] (seconds since the epoch) from offset seconds on; play ids 0-1.
    // The player is stopped first.
    void setSDRecordDataSource(int nPlayId, const QString& sIotId, qint64 nBeginSec, qint64 nEndSec,
                               qint64 nOffsetSec);
    // State 0 or 3 of the play id: its running recording ends and is reported. Any thread.
    void StopVodRecordOnEnd(int nPlayId);

    // A fixed-offset zone from an offset text such as "+08:00" (empty: UTC).
    static QTimeZone TimeZoneFromOffset(const QString& sOffset);

    // zymedia's callbacks (its threads).
    void onError(ZyPlayerError error, int index) override;
    void onPlayerStateChange(int state, int index) override;
    void onRenderedFirstFrame(int ms, int index) override;
    void onVideoSizeChanged(int width, int height, int index) override;
    void onVodCompletion(int index) override;
    void onVideoFrameUpdate(int width, int height, int64_t ms, int index) override;
    void onAudioHeader(int bitsPerSample, int samplesPerSec, int channels, int index) override;
    bool onAudioData(const uint8_t* data, int length, int64_t ms, int index) override;

signals:
    void sig_CloudMonthRecord(QString sIotId, QString sMonth, QString sRecordFlags);
    void sig_SDMonthRecord(QString sIotId, QString sMonth, QString sRecordFlags);
    // A non-empty day page of the device is in VodModel.
    void sig_RefreshCloudRecord(QString sIotId);
    void sig_RefreshSDRecords(QString sIotId);
    // The day holds no recording of that source for the device.
    void sig_VodEmpty(int nPlayId, QString sIotId);
    void sig_VodPlayError(int nPlayId, int code, int subCode, QString message);

    // The playback time of a shown frame, milliseconds since the epoch.
    void sig_CurVodPosition(int nPlayId, qlonglong timestampInMs);
    void sig_VodPlayStatus(QString sIotId, int nPlayStatus);
    void sig_VodFirstFrameArrived(int nPlayId);
    // Playback ended: no next cloud recording, the SD span played out or passed its end.
    void sig_VodPlayCompletion(QString sIotId);
    void sig_VodSnapShotStatus(QString sIotId, int nStatus, QString sSnapShotFile);
    // nStatus: RecordStatus; RecordTime: the player's duration of the recording.
    void sig_VodRecordStatus(QString sIotId, int nStatus, QString sRecordFile, long RecordTime);
    // The play id's sound after each mute request, with its current device id.
    void sig_VodMuteStatus(QString sIotId, bool bMute);
    // The next cloud recording is due; also queued to the slot of the same name.
    void sig_AutoSeekToNextCloudRecord(int nPlayId, QString sIotId, QString sFileName, long seekToPositionInMs);

    // Internal, queued to the slots of the same names.
    void sig_ContinueQueryCloudRecord(QString sIotId, qlonglong nextBeginTime, qlonglong nEndTime,
                                      bool isAutoPlay, int nPlayId);
    void sig_ContinueQuerySDRecords(QString sIotId, qlonglong nextBeginTime, qlonglong nEndTime,
                                    bool isAutoPlay, int nPlayId);
    void sig_playCloudRecord(int nPlayId, QString sIotId);
    void sig_playSDRecord(int nPlayId, QString sIotId);

public slots:
    void slot_QueryCloudMonthRecord(QString sIotId, QString sMonth);
    void slot_QuerySDMonthRecord(QString sIotId, QString sMonth);
    // Stop both players, query the day and play it.
    void slot_PlayCloudVod(QString sIotId, QDate date);
    void slot_PlaySDVod(QString sIotId, QDate date);
    // Query the day without playing.
    void slot_QueryCloudRecord(QString sIotId, QDate date);
    void slot_QuerySDRecord(QString sIotId, QDate date);

    void slot_ContinueQueryCloudRecord(QString sIotId, qlonglong nextBeginTime, qlonglong nEndTime,
                                       bool isAutoPlay, int nPlayId);
    void slot_ContinueQuerySDRecords(QString sIotId, qlonglong nextBeginTime, qlonglong nEndTime,
                                     bool isAutoPlay, int nPlayId);
    void slot_playCloudRecord(int nPlayId, QString sIotId);
    void slot_playSDRecord(int nPlayId, QString sIotId);
    // The recording after the one that completed, unless the play id got another source
    // since.
    void slot_AutoSeekToNextCloudRecord(int nPlayId, QString sIotId, QString sFileName, long seekToPositionInMs);

    void slot_StopVod(int nPlayId);
    // To an instant (seconds since the epoch); while the player buffers the last of the
    // seeks asked for is done once it plays.
    void slot_VodSeekTo(int nPlayId, qlonglong timeStampSec);
    void slot_VodSetSpeed(int nPlayId, float speed);
    void slot_VodPause(int nPlayId, bool pause);
    void slot_VodMute(int nPlayId, bool mute);
    void slot_VodSnapShot(int nPlayId);
    // true starts a local recording of a playing player, false ends the running one.
    void slot_VodRecorder(int nPlayId, bool record);
    // Plays from an event's instant: the SD card of a recorder channel or of a device that
    // stores on it, else the cloud recording there.
    void slot_VodEventMsg(int nPlayId, QString sCurIotId, qlonglong timeStampSec);
    void slot_DestroyVodPlayers();
    void onTimerRender();
    void onTimerRecordTimeout();

private:
    struct Link;
    struct DayContext;
    struct MonthContext;
    // One play id's tables; guarded by m_mutex.
    struct Play_t {
        QString sCloudIotId;
        QString sCloudFileName;
        QString sSDIotId;
        qint64 nSourceBeginMs = 0;
        qint64 nSourceEndMs = 0;
        qint64 nSDSeekOffsetMs = 0;  // of the last in-stream SD seek; 0 after a stop
        QVector<qint64> seekQueue;   // seek targets that came while buffering
        bool bRecording = false;
        qint64 nRecordStartMs = 0;  // monotonic
        QString sRecordFile;
        // The recording after the one that completed, awaited by the queued hand-over.
        bool bNextPending = false;
        QString sNextFileName;
    };

    static bool validPlayId(int nPlayId) { return nPlayId >= 0 && nPlayId < kPlayers; }
    // The device ids to query on play ids 0 and 1 by the lens rule; empty for a two-lens
    // camera without its pair.
    static QStringList lensesToQuery(const QString& sIotId);
    static bool isTwoLens(const QString& sIotId);
    // The property record that decides SD seeking, speed and positions: a lens's parent's.
    static QString sdPropertyId(const QString& sIotId);
    void QueryCloudRecord(const QString& sIotId, const QDate& date, bool bAutoPlay, int nPlayId,
                          quint64 nGeneration);
    void QuerySDRecord(const QString& sIotId, const QDate& date, bool bAutoPlay, int nPlayId,
                       quint64 nGeneration);
    void queryCloudRecordByTime(const QString& sIotId, qint64 nBeginTime, qint64 nEndTime, bool bAutoPlay,
                                int nPlayId, quint64 nGeneration);
    void querySDRecords(const QString& sIotId, qint64 nBeginTime, qint64 nEndTime, bool bAutoPlay,
                        int nPlayId, quint64 nGeneration);
    // Sends one day request of the source (cloud or SD) that the context describes.
    void postDayQuery(int nSource, const DayContext& ctx);
    void queryMonth(const QString& sIotId, const QString& sMonth, bool bCloud);
    // A month query failed: an error for play id 0, and 1 too for a two-lens camera's pair.
    void reportMonthFailure(const QString& sIotId, int nCode, const std::string& message);

    // The device id of the play id's latest source.
    QString currentIotId(int nPlayId) const;
    // What a stopped session had asked for (seeks, the next recording, its seek offset) is
    // not done on the next one.
    void forgetSession(int nPlayId);
    int playerState(int nPlayId) const;
    // A seek that restarts the player at the instant: the cloud recording there, or the SD
    // span from there to the device's day end.
    void restartAt(int nPlayId, qint64 nTimeSec);
    void seekInSDStream(int nPlayId, qint64 nTimeSec);
    // Ends the running recording and reports it; bTimeout: the hour is up (kept whatever its
    // length). Any thread.
    void finishRecording(int nPlayId, bool bTimeout);
    // The SD position of a frame, or the stop and completion past the span's end.
    void emitSDPosition(int nPlayId, int64_t nFrameMs);

    VodMediaSeams_t m_seams;
    std::array<VodPlayerSlot, kPlayers> m_slots;

    // Guards m_plays and m_bCloud.
    mutable std::mutex m_mutex;
    std::array<Play_t, kPlayers> m_plays;
    bool m_bCloud = false;  // kind of the most recent source of either play id

    QTimer m_renderTimer;
    QTimer m_recordTimer;

    // Shared with the completions of requests still in flight, so an answer that arrives
    // after the controller is gone finds out instead of touching it.
    std::shared_ptr<Link> m_link;
};
