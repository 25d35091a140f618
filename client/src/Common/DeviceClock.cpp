/*
 * Combines two IotModel lookups for one device, its time zone and its property record, into one
 * DeviceClock_t value holding the zone and daylight-saving settings.
 */
#include "DeviceClock.h"

#include "IotModel.h"

DeviceClock_t DeviceClockOf(const QString& sIotId)
{
    IotModel* devices = IotModel::getInstance();
    const Iot_DeviceProperty prop = devices->GetDeviceProperty(sIotId, true);
    DeviceClock_t clock;
    clock.zone = devices->GetDeviceTimeZone(sIotId);
    clock.nDSTEnable = prop.nDSTEnable;
    clock.sDSTBeginTime = prop.sDSTBeginTime;
    clock.sDSTEndTime = prop.sDSTEndTime;
    clock.nDSTOffset = prop.nDSTOffset;
    return clock;
}
