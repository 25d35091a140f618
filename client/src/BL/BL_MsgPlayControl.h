#pragma once

// The message-clip controller: plays the recording around an alarm message, from 5 seconds
// before to 25 seconds after its event, found with a one-record query of the device's cloud
// recordings or SD card, on its one player (play id 0).
//
// Lives on the GUI thread; its slots, timer and public operations are called there. Query
// answers are handled on the cloud API client's threads and player events on the media
// library's threads (and, inside start and stop, on the calling thread); both emit the
// result signals there, so receivers get them queued. Every clip request starts a new
// generation: answers and the queued play of an older one only log. Every stop and every
// new source starts a new session of the player: a first frame, error or completion of an
// earlier session is dropped.

#include <memory>
#include <mutex>
#include <string>

#include <QDate>
#include <QObject>
#include <QString>
#include <QTimer>

#include "VodPlayerSlot.h"
#include "zymedia/IZyPlayerCallback.h"
#include "zymedia/IZyPlayerExternalRenderCallback.h"

class BL_MsgPlayControl final : public QObject,
                                public IZyPlayerCallback,
                                public IZyPlayerExternalRenderCallback {
    Q_OBJECT
    Q_DISABLE_COPY(BL_MsgPlayControl)

public:
    explicit BL_MsgPlayControl(QObject* parent = nullptr);
    BL_MsgPlayControl(const VodMediaSeams_t& seams, QObject* parent = nullptr);
    ~BL_MsgPlayControl() override;

    // Makes the player with its muted output (ending an earlier one first) and starts the
    // render tick.
    void InitMsgVodPlayer();
    // Stops and frees the player and its output; the answer of a clip request still on its
    // way only logs.
    void DestroyMsgVodPlayer();

    // Play id 0 only; the player is stopped first.
    void SetCloudRecordDataSource(int nPlayId, const QString& sIotId, const QString& sFileName, int nSeekMs);
    void setSDRecordDataSource(int nPlayId, const QString& sIotId, qint64 nBeginSec, qint64 nEndSec,
                               qint64 nOffsetSec);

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
    // Internal, queued to the slots of the same names.
    void sig_playCloudRecord(int nPlayId, QString sIotId);
    void sig_playSDRecord(int nPlayId, QString sIotId);

    void sig_MsgVodPlayStatus(QString sIotId, int nPlayStatus);
    void sig_MsgVodPlayError(int nPlayId, int code, int subCode, QString msg);
    void sig_MsgVodFirstFrameArrived(int nPlayId);
    void sig_MsgVodEmpty(int nPlayId, QString sIotId);
    void sig_MsgVodCompletion(int nPlayId, QString sIotId);
    // Declared for the main window's wiring; never emitted.
    void sig_VodMuteStatus(QString sIotId, bool bMute);

public slots:
    // sDevTime: the event's time as ISO 8601 text; the date is not used.
    void slot_PlayCloudVod(QString sIotId, QDate date, QString sDevTime);
    void slot_PlaySDVod(QString sIotId, QDate curDate, QString sDeviTime);
    void slot_PlayCloudRecord(int nPlayId, QString sIotId);
    void slot_PlaySDRecord(int nPlayId, QString sIotId);
    // Play id 0 only.
    void slot_MsgVodMute(int nPlayId, bool bMute);
    void slot_MsgVodPause(int nPlayId, bool bPause);
    void slot_MsgVodStop(int nPlayId);
    void slot_DestroyMsgVodPlayers();
    void onTimerRender();

private:
    struct Link;
    struct ClipContext;

    // The device id of the latest source.
    QString currentIotId() const;
    // The clip window of the event, logged on the device's clock.
    void logWindow(const QString& sIotId, const QString& sDevTime, qint64 nBegin, qint64 nEnd,
                   const char* slotName) const;
    void queryCloudRecordByTime(const QString& sIotId, qint64 nBeginTime, qint64 nEndTime, bool bAutoPlay,
                                int nPlayId, quint64 nGeneration);
    void querySDRecords(const QString& sIotId, qint64 nBeginTime, qint64 nEndTime, bool bAutoPlay, int nPlayId,
                        quint64 nGeneration);
    void postClipQuery(bool bCloud, const QString& sIotId, qint64 nBeginTime, qint64 nEndTime,
                       const ClipContext& ctx);

    VodMediaSeams_t m_seams;
    VodPlayerSlot m_slot;

    // Guards the sources below; never held across a player call or a signal.
    mutable std::mutex m_mutex;
    bool m_bCloud = false;
    QString m_sCloudIotId;
    QString m_sCloudFileName;
    QString m_sSDIotId;

    QTimer m_renderTimer;

    // Shared with the completions of requests still in flight, so an answer that arrives
    // after the controller is gone finds out instead of touching it.
    std::shared_ptr<Link> m_link;
};
