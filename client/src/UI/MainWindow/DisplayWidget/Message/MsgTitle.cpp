/*
 * Maps alarm type numbers to translation keys and appends the translated text to a device name.
 */
#include "UI/MainWindow/DisplayWidget/Message/MsgTitle.h"

#include "Common/Translate.h"

const char* AlarmTypeKey(int nEventType)
{
    switch (nEventType) {
    case 1: return "alarm_detect_type_move";
    case 2:
    case 10005: return "alarm_detect_type_car";
    case 3: return "alarm_detect_type_person";
    case 4: return "alarm_detect_type_person_cross";
    case 5: return "alarm_detect_type_car_cross";
    case 6: return "alarm_detect_type_person_region";
    case 7: return "alarm_detect_type_car_region";
    case 11: return "alarm_detect_type_baby";
    case 10003:
    case 10010: return "alarm_detect_type_mask";
    case 11018: return "alarm_detect_type_pet";
    default: return nullptr;
    }
}

QString MsgTitle(const QString& sShowName, int nEventType)
{
    const char* key = AlarmTypeKey(nEventType);
    // The null test keeps trKey from being called without a key: for type 8 and a device named
    // Door the title is "Door-".
    return sShowName + QLatin1Char('-') + (key ? trKey(key) : QString());
}
