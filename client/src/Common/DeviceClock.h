#pragma once

// A device's clock as IotModel holds it: the fixed offset of the device (a recorder channel
// or lens: its parent's) and the daylight-saving rule of its property record (a sub-device:
// its parent's). Any thread.

#include <QString>

#include "EventMsgRecords.h"

DeviceClock_t DeviceClockOf(const QString& sIotId);
