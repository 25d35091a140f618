#pragma once

// The message-clip controller: plays the recording around an alarm message, from 5 seconds
// before to 25 seconds after its event, found with a one-record query of the device's cloud
// recordings or SD card, on its one player (play id 0).
//
// Lives on the GUI thread; its slots are called there. Query answers are handled on the
// cloud API client's threads and player events on the media library's threads; both emit
// the result signals there, so receivers get them queued. Every clip request starts a new
// generation: answers and the queued play of an older one only log.

#include <memory>
#include <mutex>
#include <string>

#include <QDate>
#include <QObject>
#include <QString>

class IZyVodPlayer;

class BL_MsgPlayControl final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(BL_MsgPlayControl)

public:
    explicit BL_MsgPlayControl(QObject* parent = nullptr);
    ~BL_MsgPlayControl() override;

    // Play id 0 only.
    void SetCloudRecordDataSource(int nPlayId, const QString& sIotId, const QString& sFileName, int nSeekMs);
    void setSDRecordDataSource(int nPlayId, const QString& sIotId, qint64 nBeginSec, qint64 nEndSec,
                               qint64 nOffsetSec);

signals:
    // Internal, queued to the slots of the same names.
    void sig_playCloudRecord(int nPlayId, QString sIotId);
    void sig_playSDRecord(int nPlayId, QString sIotId);

    void sig_MsgVodPlayStatus(QString sIotId, int nPlayStatus);
    void sig_MsgVodPlayError(int nPlayId, int code, int subCode, QString msg);
    void sig_MsgVodFirstFrameArrived(int nPlayId);
    void sig_MsgVodEmpty(int nPlayId, QString sIotId);
    void sig_MsgVodCompletion(int nPlayId, QString sIotId);

public slots:
    // sDevTime: the event's time as ISO 8601 text; the date is not used.
    void slot_PlayCloudVod(QString sIotId, QDate date, QString sDevTime);
    void slot_PlaySDVod(QString sIotId, QDate curDate, QString sDeviTime);
    void slot_PlayCloudRecord(int nPlayId, QString sIotId);
    void slot_PlaySDRecord(int nPlayId, QString sIotId);

private:
    struct Link;
    struct ClipContext;

    // Stops the running clip (and joins its session) before anything new.
    void stopClip();
    // The clip window of the event, logged on the device's clock.
    void logWindow(const QString& sIotId, const QString& sDevTime, qint64 nBegin, qint64 nEnd,
                   const char* slotName) const;
    void queryCloudRecordByTime(const QString& sIotId, qint64 nBeginTime, qint64 nEndTime, bool bAutoPlay,
                                int nPlayId, quint64 nGeneration);
    void querySDRecords(const QString& sIotId, qint64 nBeginTime, qint64 nEndTime, bool bAutoPlay, int nPlayId,
                        quint64 nGeneration);
    void postClipQuery(bool bCloud, const QString& sIotId, qint64 nBeginTime, qint64 nEndTime,
                       const ClipContext& ctx);

    // Shared with the completions of requests still in flight, so an answer that arrives
    // after the controller is gone finds out instead of touching it.
    std::shared_ptr<Link> m_link;

    // Guards the values below; never held across a player call or a signal.
    mutable std::mutex m_mutex;
    IZyVodPlayer* m_player = nullptr;
    bool m_bCloud = false;
    QString m_sCloudIotId;
    QString m_sCloudFileName;
    QString m_sSDIotId;
};
