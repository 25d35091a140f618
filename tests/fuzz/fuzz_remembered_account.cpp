// The text of the remembered-account file as the store reads it back.

#include "EncrptyUserConfig.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::prepare();
    static const QByteArray key(32, 'k');
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    EncrptyUserConfig::ReadUserInfo(text, key);
    EncrptyUserConfig::ReadUserInfo(text, QByteArray());
    return 0;
}
