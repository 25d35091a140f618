#pragma once

// The recording records of VodModel: plain values, copied freely and registered as Qt
// meta-types so they can travel in queued signals.

#include <QMetaType>
#include <QString>

// One cloud recording as the record query lists it.
struct CloudRecordInfo_t {
    int recordType = 0;
    int streamType = 0;
    QString beginTimeUTC;  // ISO 8601, exactly as received
    QString endTimeUTC;
    QString fileName;      // names the recording when it is played
};

// One recording span on a device's SD card.
struct SDRecordInfo_t {
    qint64 BeginTime = 0;  // seconds since the epoch
    qint64 EndTime = 0;
    int Type = 0;
};

Q_DECLARE_METATYPE(CloudRecordInfo_t)
Q_DECLARE_METATYPE(SDRecordInfo_t)
