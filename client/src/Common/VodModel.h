#pragma once

// The process-wide store of the recordings reported for each device: a list of cloud
// recordings and a list of SD-card spans per device id, each in the order it was added.
// Cloud lists arrive newest first, so index 0 is the newest recording; the lookups rely on
// that order. Every operation may be called from any thread: one mutex is held for the
// whole of each, and results are copies.
//
// Cloud times stay text as received; a text without a zone designator is UTC. Each
// record's begin and end are read once, when it is added, for the lookups.

#include <map>
#include <mutex>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QVector>

#include "SingletonTemplate.h"
#include "VodRecords.h"

class VodModel final : public SingletonTemplate<VodModel> {
    friend class SingletonTemplate<VodModel>;

public:
    // A store of its own (tests, benchmarks); the client uses getInstance().
    VodModel() = default;
    ~VodModel() override;
    VodModel(const VodModel&) = delete;
    VodModel& operator=(const VodModel&) = delete;

    void AddCloudRecord(const QString& sIotId, const CloudRecordInfo_t& record);
    void AddSDRecord(const QString& sIotId, const SDRecordInfo_t& record);
    // Empty the device's list; a device never filled gets no entry.
    void ClearCloudRecords(const QString& sIotId);
    void ClearSDRecords(const QString& sIotId);

    // Copies; empty for a device without entry (none is created).
    QVector<CloudRecordInfo_t> GetCloudRecords(const QString& sIotId) const;
    QVector<SDRecordInfo_t> GetSDRecords(const QString& sIotId) const;

    // The record nearest the front with that name; a default record when there is none.
    CloudRecordInfo_t FindCloudRecord(const QString& sIotId, const QString& sFileName) const;
    // The recording after the current one (its occurrence nearest the end): the first newer
    // record that begins at or after the current one's end. False when there is none.
    bool FindNextCloudRecord(const QString& sIotId, const QString& sCurFileName,
                             QString& sNextFileName) const;
    // The recording that holds the time (offset: seconds into it) or, for a time in a gap,
    // the one after it (offset 0). False when the time is at or after every recording's end.
    bool FindCloudRecordAtTime(const QString& sIotId, qint64 nTimeSec, QString& sFileName,
                               qint64& nOffsetSec) const;

private:
    struct Span {
        qint64 nBeginMs = 0;
        qint64 nEndMs = 0;
    };
    struct CloudList {
        QVector<CloudRecordInfo_t> records;
        std::vector<Span> spans;  // spans[i] is records[i] read as UTC
    };

    // Guards both maps.
    mutable std::mutex m_mutex;
    std::map<QString, CloudList> m_cloudRecords;
    std::map<QString, QVector<SDRecordInfo_t>> m_sdRecords;
};

// Local date-time of the argument's seconds since the epoch minus nSecs, never before the
// epoch.
QDateTime DateTimeMinusSecs(const QDateTime& dateTime, qint64 nSecs);
