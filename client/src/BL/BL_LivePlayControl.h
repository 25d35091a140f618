#pragma once

// The live play controller: 25 live windows, each with a zymedia live player drawing into
// the render view of its number, an audio output and an intercom. It starts and stops the
// players, restarts lost streams a bounded number of times, takes snapshots and local
// recordings, switches sound and talk, sends device actions (PTZ, one-key alarm, masking)
// through the cloud API and relays the devices' live-state pushes. Its results leave as
// signals; it shows nothing itself.
//
// Threads: made, driven and destroyed on the GUI thread; every slot, timer and public
// operation runs there. The players and intercoms call back on zymedia's threads (and,
// inside start and stop, on the GUI thread); cloud answers arrive on the API client's
// thread. Signals are emitted on any of these threads; receivers get them queued.
// The window tables are guarded by one mutex that is held for the access only: never over
// a zymedia call, a file operation or an emit (zymedia reports states inside start and
// stop on the calling thread and waits in stop for callbacks under way).
//
// A set of players is made by InitLivePlayers and ended by DestroyLivePlayers (logout) or
// the destructor (exit). Each start and stop of a window begins a new session of it: a
// first frame, error, state or record result of a session that was replaced is dropped.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <QObject>
#include <QString>
#include <QTimer>

#include "MediaRecords.h"
#include "zymedia/IZyLiveIntercomCallback.h"
#include "zymedia/IZyPlayerCallback.h"
#include "zymedia/IZyPlayerExternalRenderCallback.h"

class AudioPlay;
class IZyLiveIntercom;
class IZyLivePlayer;
class QJsonObject;
struct ZyIntercomConfig;

// What the controller makes its players and intercoms with and how it reads the time:
// zymedia's factories and the monotonic clock, unless a test puts in its own.
struct LiveMediaSeams_t {
    std::function<IZyLivePlayer*()> createPlayer;
    std::function<void(IZyLivePlayer**)> destroyPlayer;
    std::function<IZyLiveIntercom*(const ZyIntercomConfig&)> createIntercom;
    std::function<void(IZyLiveIntercom**)> destroyIntercom;
    std::function<qint64()> monotonicMs;

    static LiveMediaSeams_t Zymedia();
};

class BL_LivePlayControl final : public QObject,
                                 public IZyPlayerCallback,
                                 public IZyLiveIntercomCallback,
                                 public IZyPlayerExternalRenderCallback {
    Q_OBJECT
    Q_DISABLE_COPY(BL_LivePlayControl)

public:
    static constexpr int kWindows = 25;

    explicit BL_LivePlayControl(QObject* parent = nullptr);
    BL_LivePlayControl(const LiveMediaSeams_t& seams, QObject* parent = nullptr);
    ~BL_LivePlayControl() override;

    // Makes the set of 25 players, outputs and intercoms (ending an earlier set first) and
    // starts the render and reconnect ticks.
    void InitLivePlayers();
    // Ends every recording (reported) and talk, stops and destroys the set and resets the
    // window tables. Without a set: nothing.
    void DestroyLivePlayers();

    // The window showing the device: one playing it, else one buffering it, else the
    // highest window it was last started in; -1 when none.
    int FindPlayNum(const QString& sIotId) const;
    void StartPlayInWindow(int index, const QString& sIotId, int nStreamType);
    void StopPlayInWindow(int index);
    // State 0 or 3 of a window: mutes it, ends its talk and its recording. Any thread.
    void ResetWindowOnStop(int index);
    void printStreamInfo(int index);
    // Ends the window's running recording and reports it; sIotId names the device in the
    // report (the window's device when empty). Any thread.
    void StopLiveRecord(int index, const QString& sIotId = QString());
    void StopAllLiveRecords();
    // Stops every talk and starts the window's; false when the intercom refused.
    bool StartLiveInterCom(int index, const QString& sIotId);
    void startPTZAction(const QString& sIotId, int actionType, int nSpeed);
    void stopPTZAction(const QString& sIotId);

    // zymedia's callbacks (its threads).
    void onError(ZyPlayerError error, int index) override;
    void onPlayerStateChange(int state, int index) override;
    void onRenderedFirstFrame(int ms, int index) override;
    void onVideoSizeChanged(int width, int height, int index) override;
    void onIntercomError(ZyPlayerError error, int index) override;
    void onTalkReady(int index) override;
    void onRecorderStart(int index) override;
    void onRecorderEnd(int index) override;
    void onVideoFrameUpdate(int width, int height, int64_t ms, int index) override;
    void onAudioHeader(int bitsPerSample, int samplesPerSec, int channels, int index) override;
    bool onAudioData(const uint8_t* data, int length, int64_t ms, int index) override;

signals:
    void sig_LiveReConn(int nPlayId);
    void sig_LivePlayStatus(QString sIotId, int nPlayStatus);
    void sig_LivePlayError(int nPlayId, int code, int subCode, QString message);
    void sig_PTZ_Status(QString sIotId, int ptzStatus, qlonglong nTime);
    void sig_Ptz_Speed_Status(QString sIotId, int ptzSpeed, qlonglong nTime);
    void sig_OneClickMaskingStatus(QString sIotId, int nOneClickMasking, qlonglong nTime);
    void sig_RemainConnNumStatus(QString sIotId, int nRemainConnNum, qlonglong nTime);
    void sig_LiveSnapShotStatus(QString sIotId, int nStatus, QString sSnapShotFile);
    void sig_LiveRecordStatus(QString sIotId, int nStatus, QString sRecordFile, long RecordTime);
    void sig_LiveMuteStatus(QString sIotId, bool bMute);
    void sig_LiveInterComStatus(QString sIotId, int nStatus);
    void sig_LiveInterComError(QString sIotId, int errorCode, QString sErrorMsg);
    void sig_LiveFirstFrameArrived(int nPlayId);
    void sig_LiveStreamTypeStatus(QString sIotId, int nStreamType);
    void sig_refreshLiveBar(QString sIotId);

public slots:
    void slot_StartPlay(int nPlayNum, QString sIotId, int nStreamType);
    void slot_StopPlay(int nPlayNum);
    void slot_PTZCalibrate(QString sIotId);
    void slot_PTZControl(bool bStart, QString sIotId, int actionType, int nSpeed);
    void slot_SetPtzSpeed(QString sIotId, int nSpeed);
    void slot_OneClickMasking(QString sIotId);
    void slot_OneKeyAlarm(QString sIotId, int operate);
    void slot_LiveSnapShot(QString sIotId);
    void slot_LiveRecorder(QString sIotId);
    void slot_LiveMute(QString sIotId);
    void slot_LiveMutePure(QString sIotId, bool mute);
    void slot_LiveInterCom(QString sIotId);
    void slot_SelLiveView(QString sIotId);
    void slot_PTZ_Status(QString sIotId, int ptzStatus, qlonglong nTime);
    void slot_PtzSpeed_Status(QString sIotId, int ptzSpeed, qlonglong nTime);
    void slot_OneClickMaskingStatus(QString sIotId, int nOneClickMasking, qlonglong nTime);
    void slot_RemainConnNum(QString sIotId, int nRemainConnNum, qlonglong nTime);
    void slot_DestroyLivePlayers();
    void onTimerRender();
    void onTimerRecordTimeout();
    void onTimerReconn();
    void slot_LiveReConn(int nPlayId);

private:
    struct Link;
    // One live window's tables; guarded by m_mutex.
    struct Window_t {
        int nState = 0;             // PlayerState last reported
        QString sIotId;             // device last started; kept after a stop
        bool bHasStreamType = false;
        int nStreamType = 0;        // of the last successful start
        bool bStoppedByUser = true;
        int nRetry = 0;             // automatic restarts since the user's last start or stop
        int nIntercomStatus = kIntercomIdle;
        bool bRecording = false;
        qint64 nRecordStartMs = 0;  // monotonic
        QString sRecordFile;
        AudioFormat_t audioFormat;
        // Renewed by every start and stop; results are stamped with it. Never reset.
        quint64 nSession = 0;
        bool bInStart = false;      // inside the player's start: a state 0 there is the old session's
        quint64 nReconnGeneration = 0;  // set whose reconnect tick asked for a restart
        bool bReconnPending = false;
    };

    static bool inRange(int index) { return static_cast<unsigned>(index) < static_cast<unsigned>(kWindows); }
    bool hasSet() const;
    bool isPlaying(int index) const;  // state 2
    int playingWindow(const QString& sIotId) const;  // FindPlayNum, then playing; -1 otherwise
    // Emits on the GUI thread if the window's session is still the stamped one.
    void emitForSession(int index, quint64 nStamp, std::function<void()> emitter);
    void setInterComFlag(const QString& sIotId, bool bTalking);
    void muteAllExcept(int index, bool bMute);
    void stopAllTalks();
    // An intercom callback's new status: stored and reported. Any thread.
    void setIntercomStatus(int index, int nStatus);
    void finishRecording(int index, bool bShortRule, const QString& sIotId, bool bTimeout);
    void sendDeviceAction(const char* path, const QJsonObject& params, const char* answerText,
                          const char* failureText);

    LiveMediaSeams_t m_seams;

    // Written on the GUI thread only, by InitLivePlayers and DestroyLivePlayers; the views
    // keep the addresses of the player entries.
    IZyLivePlayer* m_players[kWindows] = {};
    AudioPlay* m_audioOutputs[kWindows] = {};
    IZyLiveIntercom* m_intercoms[kWindows] = {};

    std::atomic<bool> m_frameReady[kWindows] = {};
    std::atomic<bool> m_muted[kWindows];

    mutable std::mutex m_mutex;  // guards m_windows, m_nSetGeneration, m_bHaveSet
    Window_t m_windows[kWindows];
    quint64 m_nSetGeneration = 0;
    bool m_bHaveSet = false;

    QTimer m_renderTimer;
    QTimer m_recordWatchTimer;
    QTimer m_reconnTimer;

    // Shared with cloud answers still in flight.
    std::shared_ptr<Link> m_link;
};
