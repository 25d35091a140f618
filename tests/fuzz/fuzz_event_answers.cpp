// A page of alarm messages as the alarm-message controller reads it, on a device clock
// without and with daylight saving.

#include "EventMsgRecords.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::prepare();
    const QByteArray answer(reinterpret_cast<const char*>(data), static_cast<int>(size));
    DeviceClock_t plain;
    DeviceClock_t saving;
    saving.zone = QTimeZone(-5 * 3600);
    saving.nDSTEnable = 1;
    saving.sDSTBeginTime = QStringLiteral("M3.2.0/2");
    saving.sDSTEndTime = QStringLiteral("M11.1.0/2");
    EventMsgRules::ParseEventPage(answer, plain, false);
    EventMsgRules::ParseEventPage(answer, saving, true);
    return 0;
}
