#pragma once

#include <mutex>
#include <vector>

#include <QString>

#include "AreaInfo.h"

// The countries and areas of the login list and their service regions, read from the
// two compiled-in tables. Every operation may be called from any thread; each holds the
// table's mutex. The single object is never destroyed, so late callers stay safe.
class CountryCodeConfig final {
public:
    static CountryCodeConfig* getInstance();

    // Reloads the table, drops its last entry from the stored table itself and returns
    // a copy of the rest (with the shipped tables CN is dropped, so the lookups below
    // no longer find it either).
    std::vector<AreaInfo_t> GetAreaListForLogin();

    // First entry, in table order, whose decimal code text equals sCode and whose region
    // equals sRegion; a miss logs an error and answers code = sCode as a number (0 when
    // it is none) with empty texts.
    AreaInfo_t FindAreaByCodeAndRegion(const QString& sCode, const QString& sRegion);
    // First entry with that locale; a miss answers code -1 and locale = sLocale.
    AreaInfo_t FindAreaByLocale(const QString& sLocale);
    // First entry whose zh or en name equals sName; a miss answers code -1 and
    // locale = sName.
    AreaInfo_t FindAreaByName(const QString& sName);
    // United States of America, "na"; does not read the table.
    static AreaInfo_t DefaultAreaInfo();

    CountryCodeConfig(const CountryCodeConfig&) = delete;
    CountryCodeConfig& operator=(const CountryCodeConfig&) = delete;

private:
    CountryCodeConfig() = default;
    ~CountryCodeConfig() = default;

    // Rebuilds m_vecAreaInfo from the resources; m_mutex held.
    void LoadAreaInfo();
    // False when the phone-code table cannot be opened at all.
    bool LoadPhoneCodes();
    void LoadRegions();

    std::mutex m_mutex;
    std::vector<AreaInfo_t> m_vecAreaInfo;
};
