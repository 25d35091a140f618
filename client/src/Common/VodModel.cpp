/*
 * Keeps each device's recordings behind one mutex and answers which cloud recording follows
 * another or covers a given time. Adding a cloud record appends the record and its parsed span
 * together, so both lists of a device match index for index. The two time lookups compare spans
 * and hand back the file name at the same index. They walk from the back of the list, its oldest
 * end, towards the front, so cloud records must be added newest first.
 */
#include "VodModel.h"

#include <glog/logging.h>

#include "EventMsgRecords.h"

VodModel::~VodModel()
{
    LOG(INFO) << "~VodModel()";
}

void VodModel::AddCloudRecord(const QString& sIotId, const CloudRecordInfo_t& record)
{
    // Read outside the lock: the parse is the costly part of an add.
    const Span span{EventMsgRules::UtcMs(record.beginTimeUTC), EventMsgRules::UtcMs(record.endTimeUTC)};
    std::lock_guard<std::mutex> lock(m_mutex);
    // The first record of a device creates its entry here; the const lookups use find, so asking
    // about an unknown device leaves the map as it was.
    CloudList& list = m_cloudRecords[sIotId];
    list.records.push_back(record);
    list.spans.push_back(span);
}

void VodModel::AddSDRecord(const QString& sIotId, const SDRecordInfo_t& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sdRecords[sIotId].push_back(record);
}

void VodModel::ClearCloudRecords(const QString& sIotId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_cloudRecords.find(sIotId);
    // A fresh list drops records and spans together; emptying one alone would break their index
    // pairing.
    if (it != m_cloudRecords.end())
        it->second = CloudList();
}

void VodModel::ClearSDRecords(const QString& sIotId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_sdRecords.find(sIotId);
    if (it != m_sdRecords.end())
        it->second.clear();
}

// The copies share no vector buffer with the model: the model appends in place under its
// lock, and a buffer shared with a reader's copy would be moved while the reader still
// copies out of it whenever the copy-on-write check saw a stale count.
QVector<CloudRecordInfo_t> VodModel::GetCloudRecords(const QString& sIotId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_cloudRecords.find(sIotId);
    if (it == m_cloudRecords.end())
        return QVector<CloudRecordInfo_t>();
    const QVector<CloudRecordInfo_t>& records = it->second.records;
    return QVector<CloudRecordInfo_t>(records.cbegin(), records.cend());
}

QVector<SDRecordInfo_t> VodModel::GetSDRecords(const QString& sIotId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_sdRecords.find(sIotId);
    if (it == m_sdRecords.end())
        return QVector<SDRecordInfo_t>();
    return QVector<SDRecordInfo_t>(it->second.cbegin(), it->second.cend());
}

CloudRecordInfo_t VodModel::FindCloudRecord(const QString& sIotId, const QString& sFileName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_cloudRecords.find(sIotId);
    if (it != m_cloudRecords.end()) {
        for (const CloudRecordInfo_t& record : it->second.records)
            if (record.fileName == sFileName)
                return record;
    }
    return CloudRecordInfo_t();
}

bool VodModel::FindNextCloudRecord(const QString& sIotId, const QString& sCurFileName,
                                   QString& sNextFileName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_cloudRecords.find(sIotId);
    if (it == m_cloudRecords.end())
        return false;
    const CloudList& list = it->second;
    // With the name at indexes 1 and 4, the search settles on 4. It ends at -1 for an empty list
    // or an unknown name.
    int current = list.records.size() - 1;
    while (current >= 0 && list.records[current].fileName != sCurFileName)
        --current;
    if (current < 0)
        return false;
    const qint64 nCurrentEndMs = list.spans[current].nEndMs;
    // Newer records lie towards the front; one that begins before the current end overlaps it.
    for (int i = current - 1; i >= 0; --i) {
        // Equality counts as following: after an end of 10:05:00, a record beginning at 10:04:58
        // is passed over and one beginning at 10:05:00 is taken.
        if (list.spans[i].nBeginMs >= nCurrentEndMs) {
            sNextFileName = list.records[i].fileName;
            return true;
        }
    }
    return false;
}

bool VodModel::FindCloudRecordAtTime(const QString& sIotId, qint64 nTimeSec, QString& sFileName,
                                     qint64& nOffsetSec) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_cloudRecords.find(sIotId);
    if (it == m_cloudRecords.end())
        return false;
    const CloudList& list = it->second;
    // Going oldest to newest, the first record ending after the time is the answer. With records
    // 100-200 and 300-400, time 150 gives the first at offset 50, times 200 and 250 give the
    // second at offset 0, and 400 gives false.
    for (int i = list.records.size() - 1; i >= 0; --i) {
        const qint64 nBegin = list.spans[i].nBeginMs / 1000;
        const qint64 nEnd = list.spans[i].nEndMs / 1000;
        // The first test matters only for a record whose end reads earlier than its begin;
        // otherwise a time before the begin is also before the end.
        if (nTimeSec < nBegin || nTimeSec < nEnd) {
            sFileName = list.records[i].fileName;
            nOffsetSec = nTimeSec < nBegin ? 0 : nTimeSec - nBegin;
            return true;
        }
    }
    return false;
}

QDateTime DateTimeMinusSecs(const QDateTime& dateTime, qint64 nSecs)
{
    // Subtracting 160 from second 100 gives -60, which is raised to 0.
    const qint64 n = dateTime.toSecsSinceEpoch() - nSecs;
    return QDateTime::fromSecsSinceEpoch(n < 0 ? 0 : n);
}
