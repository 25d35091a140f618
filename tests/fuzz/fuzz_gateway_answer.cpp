// The body of a cloud API gateway answer as the cloud API client reads it.

#include "FuzzSupport.h"
#include "api/apiclient/GatewayAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::prepare();
    const GatewayAnswer answer = readGatewayAnswer(fuzzsupport::text(data, size));
    // A failure has its own code and no answer; an answer other than 200 carries no data.
    if (answer.failure != 0 && answer.code != 0)
        __builtin_trap();
    if (answer.failure == 0 && answer.code != 200 && !answer.data.empty())
        __builtin_trap();
    return 0;
}
