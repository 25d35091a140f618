#pragma once

// One recording segment of the playback time line: a plain value, copied freely.

#include <QDateTime>
#include <QMetaType>
#include <QString>

struct TimeInfo {
    QDateTime beginTime;  // in the device's fixed-offset zone
    QDateTime endTime;
    int recordType = 0;   // as the source reports it; 1 is drawn orange, the others blue
    // The device's daylight-saving rule texts and shift in minutes; carried along for SD
    // segments, empty (and 60) for cloud ones. The time line does not read them.
    QString dayLightBegin;
    QString dayLightEnd;
    int dayLightOffset = 60;
};

Q_DECLARE_METATYPE(TimeInfo)
