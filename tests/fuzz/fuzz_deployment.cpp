// The text of an installation's deployment file, and lookups in what it gives.

#include "FuzzSupport.h"
#include "deployment/Deployment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::prepare();
    const auto settings = deployment::Settings::fromText(fuzzsupport::text(data, size), "fuzz.json");
    std::string value;
    std::vector<std::string> values;
    long long number = 0;
    // Dotted paths, a plain name, and the edge forms: an empty key, a lone dot and an empty middle
    // part. The outputs are shared by the lookups and not looked at.
    for (const char* key : {"account_server.regions.cn", "cloud.regions.eu.api_gateway", "dual_lens.model_a",
                            "a", "a.b", "", ".", "a..b"}) {
        settings->getString(key, &value);
        settings->getStrings(key, &values);
        settings->getInt(key, &number);
        settings->has(key);
    }
    // Settings that report failure must not hold a key.
    if (!settings->ok() && settings->has("a"))
        __builtin_trap();
    return 0;
}
