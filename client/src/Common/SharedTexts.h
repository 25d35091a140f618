#pragma once

// The plain texts among the shared constants, with no Qt and no compiled-in resources, so
// the settings store, the country table and the account-server client can use the one
// definition without linking the images and translations. SharedConstants.h gives the
// same values as QString under the same names.
#include <string_view>

namespace shared_text {

inline constexpr char SOFTWARE_VERSION[] = "1.0.1";
// The account-server protocol version, value of the "pcv" header.
inline constexpr char PROTOCOL_VERSION[] = "1.0.0";
inline constexpr char LANGUAGE_ZH_CN[] = "zh-CN";  // LanguageStyle 0
inline constexpr char LANGUAGE_EN_US[] = "en-US";  // LanguageStyle 1

// The service regions that have an account-server address; "cn" stands in for any other.
inline constexpr std::string_view SERVICE_REGIONS[] = {"cn", "sa", "na", "eu", "test", "utest"};
inline constexpr bool isServiceRegion(std::string_view code)
{
    for (std::string_view region : SERVICE_REGIONS) {
        if (region == code)
            return true;
    }
    return false;
}

inline constexpr char AREA_PHONE_CODE_FILE[] = ":/area/Country/area_phone_code.json";
inline constexpr char AREA_REGION_FILE[] = ":/area/Country/Region.json";
// Named with ".qm" twice: QTranslator::load also tries the name without its last
// suffix, which is the compiled-in ":/trans/translate/Navlo_<lang>.qm".
inline constexpr char TRANSLATION_ZH_CN_FILE[] = ":/trans/translate/Navlo_zh_CN.qm.qm";
inline constexpr char TRANSLATION_EN_US_FILE[] = ":/trans/translate/Navlo_en_US.qm.qm";

}  // namespace shared_text
