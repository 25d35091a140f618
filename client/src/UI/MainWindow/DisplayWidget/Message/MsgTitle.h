#pragma once

// The title of an alarm message as the tiles and the detail show it: the device's name, a
// dash and the alarm type's wording. Any thread that may translate.

#include <QString>

// The translation key of an alarm type; nullptr for a type without one.
const char* AlarmTypeKey(int nEventType);

// sShowName + "-" + the alarm type's text; a type without a key leaves nothing after the
// dash.
QString MsgTitle(const QString& sShowName, int nEventType);
