/*
 * Maps two-letter country codes to a telephone code and a service region through one constant
 * table, and remembers one selected country. The setter and both getters share the mutex-guarded
 * pointer in State, while regionOf only consults the table and ignores the selection.
 */
#include "harnet/SennoxCountryManager.h"

#include <cctype>
#include <mutex>

namespace {

// Telephone codes are not unique ("US" and "CA" both have "1"), so only the code field identifies
// a row. Country codes and region names are separate sets: country "SA" belongs to region "eu",
// while region "sa" holds "BR" and others.
struct Country {
    const char* code;
    const char* phone;
    const char* region;
};

// The countries the SDK serves, with their telephone codes and service regions.
constexpr Country kCountries[] = {
    {"CN", "86", "cn"},  {"HK", "852", "cn"}, {"MO", "853", "cn"}, {"TW", "886", "cn"},
    {"SG", "65", "cn"},  {"JP", "81", "cn"},  {"KR", "82", "cn"},  {"TH", "66", "cn"},
    {"VN", "84", "cn"},  {"MY", "60", "cn"},  {"ID", "62", "cn"},  {"PH", "63", "cn"},
    {"IN", "91", "cn"},  {"AU", "61", "cn"},  {"NZ", "64", "cn"},
    {"US", "1", "na"},   {"CA", "1", "na"},   {"MX", "52", "na"},
    {"BR", "55", "sa"},  {"AR", "54", "sa"},  {"CL", "56", "sa"},  {"CO", "57", "sa"},
    {"PE", "51", "sa"},  {"UY", "598", "sa"}, {"PY", "595", "sa"}, {"EC", "593", "sa"},
    {"DE", "49", "eu"},  {"FR", "33", "eu"},  {"GB", "44", "eu"},  {"IT", "39", "eu"},
    {"ES", "34", "eu"},  {"NL", "31", "eu"},  {"BE", "32", "eu"},  {"PL", "48", "eu"},
    {"PT", "351", "eu"}, {"SE", "46", "eu"},  {"NO", "47", "eu"},  {"DK", "45", "eu"},
    {"FI", "358", "eu"}, {"AT", "43", "eu"},  {"CH", "41", "eu"},  {"IE", "353", "eu"},
    {"CZ", "420", "eu"}, {"GR", "30", "eu"},  {"HU", "36", "eu"},  {"RO", "40", "eu"},
    {"RU", "7", "eu"},   {"TR", "90", "eu"},  {"UA", "380", "eu"}, {"AE", "971", "eu"},
    {"SA", "966", "eu"}, {"IL", "972", "eu"}, {"EG", "20", "eu"},  {"ZA", "27", "eu"},
};

// Matches without regard to case, so "us" finds the "US" row. The result points into the constant
// table and therefore stays valid for as long as State keeps it.
const Country* find(const std::string& code) {
    if (code.size() != 2) return nullptr;
    std::string upper;
    // The cast to unsigned char is required: std::toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char c : code) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    for (const Country& country : kCountries) {
        if (upper == country.code) return &country;
    }
    return nullptr;
}

}  // namespace

struct SennoxCountryManager::State {
    mutable std::mutex mutex;
    const Country* country = nullptr;
};

SennoxCountryManager::SennoxCountryManager() : m_state(new State) {}
SennoxCountryManager::~SennoxCountryManager() = default;

SennoxCountryManager* SennoxCountryManager::getInstance() {
    static SennoxCountryManager* const instance = new SennoxCountryManager();
    return instance;
}

bool SennoxCountryManager::setCountryCode(const std::string& countryCode) {
    const Country* country = find(countryCode);
    // An unknown code leaves the earlier selection in place.
    if (country == nullptr) return false;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->country = country;
    return true;
}

std::string SennoxCountryManager::getCountryCode() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->country ? m_state->country->code : "";
}

std::string SennoxCountryManager::getPhoneLocationCode() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->country ? m_state->country->phone : "";
}

// An unlisted code yields no region, which regionGetByCountryCode detects with empty().
std::string SennoxCountryManager::regionOf(const std::string& countryCode) {
    const Country* country = find(countryCode);
    return country ? country->region : "";
}
