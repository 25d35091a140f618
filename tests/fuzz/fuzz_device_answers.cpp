// One answer text through every reader of the device answers: the cloud's list, status
// and properties answers and the maker server's visibility, permission and storage ones.

#include "FuzzSupport.h"
#include "IotAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::prepare();
    const QByteArray answer(reinterpret_cast<const char*>(data), static_cast<int>(size));
    IotAnswers::ParseStatus(answer);
    IotAnswers::ParseProperties(answer);
    const IotAnswers::DevicePage page = IotAnswers::ParseDevicePage(answer);
    if (page.devices.size() > page.nListed)
        __builtin_trap();
    IotAnswers::ParseVisibility(answer);
    IotAnswers::ParseSharePermission(answer);
    IotAnswers::ParseCloudStorage(answer);
    return 0;
}
