#pragma once

// The recorded-playback controller: asks the cloud which recordings a device has (per month
// for the calendar, per day for the time line), keeps the day's lists in VodModel and plays
// them on play ids 0 and 1 (a two-lens camera's lenses), one recording after the next.
//
// Lives on the GUI thread; its slots are called there. Record answers are handled on the
// cloud API client's threads and player events on the media library's threads; both emit
// the result signals there, so receivers get them queued.
//
// Every day query (both lenses share one), and every month query, starts a new generation
// of its kind: answers and queued follow-ups (next page, autoplay) of an older one only log.

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>

class IZyVodPlayer;

class BL_VodPlayControl final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(BL_VodPlayControl)

public:
    explicit BL_VodPlayControl(QObject* parent = nullptr);
    ~BL_VodPlayControl() override;

    // Stops the play id's player unless it is idle (and joins its old session).
    void StopVodPlayer(int nPlayId);
    void StopAllVodPlayers();
    // Cloud recording of the device by file name from startMs on; play ids 0-1.
    void SetCloudRecordDataSource(int nPlayId, const QString& sIotId, const QString& sFileName, int nStartMs);
    // SD span [begin, end] (seconds since the epoch) from offset seconds on; play ids 0-1.
    void setSDRecordDataSource(int nPlayId, const QString& sIotId, qint64 nBeginSec, qint64 nEndSec,
                               qint64 nOffsetSec);

    // A fixed-offset zone from an offset text such as "+08:00" (empty: UTC).
    static QTimeZone TimeZoneFromOffset(const QString& sOffset);

signals:
    void sig_CloudMonthRecord(QString sIotId, QString sMonth, QString sRecordFlags);
    void sig_SDMonthRecord(QString sIotId, QString sMonth, QString sRecordFlags);
    // A non-empty day page of the device is in VodModel.
    void sig_RefreshCloudRecord(QString sIotId);
    void sig_RefreshSDRecords(QString sIotId);
    // The day holds no recording of that source for the device.
    void sig_VodEmpty(int nPlayId, QString sIotId);
    void sig_VodPlayError(int nPlayId, int code, int subCode, QString message);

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

private:
    struct Link;
    struct DayContext;
    struct MonthContext;
    static constexpr int kPlayers = 2;

    // The device ids to query on play ids 0 and 1 by the lens rule; empty for a two-lens
    // camera without its pair.
    static QStringList lensesToQuery(const QString& sIotId);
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

    // Shared with the completions of requests still in flight, so an answer that arrives
    // after the controller is gone finds out instead of touching it.
    std::shared_ptr<Link> m_link;

    // Guards the per-play-id values below; never held across a player call or a signal.
    mutable std::mutex m_mutex;
    std::array<IZyVodPlayer*, kPlayers> m_players{};
    bool m_bCloud = false;  // kind of the most recent source of either play id
    struct CloudSource {
        QString sIotId;
        QString sFileName;
    };
    std::array<CloudSource, kPlayers> m_cloudSources;
    std::array<QString, kPlayers> m_sdSources;
    std::array<qint64, kPlayers> m_sourceBeginMs{};
    std::array<qint64, kPlayers> m_sourceEndMs{};
    std::array<qint64, kPlayers> m_sdSeekOffsetMs{};
};
