#pragma once

#include <string>

#include "brivel/BrivelExport.h"

// Random ids (request ids, nonces) from OpenSSL's cryptographic generator. Thread-safe.
class BRIVEL_API ZyRandom final {
public:
    // `length` characters from [0-9A-Za-z]; empty for length <= 0.
    static std::string getRandomGUID(int length);
};
