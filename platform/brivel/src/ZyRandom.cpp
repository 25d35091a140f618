/*
 * Builds random ids by drawing 64 bytes at a time from OpenSSL and mapping accepted bytes to
 * characters until the length is reached. A generator failure is logged and gives an empty id, not
 * a partial one.
 */
#include "brivel/ZyRandom.h"

#include <openssl/rand.h>

#include "brivel/ZorbLog.h"

std::string ZyRandom::getRandomGUID(int length) {
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static constexpr unsigned kAlphabetSize = sizeof kAlphabet - 1;  // 62
    // Bytes at or above the largest multiple of 62 are dropped so every character is equally likely.
    static constexpr unsigned kLimit = 256 - 256 % kAlphabetSize;
    std::string id;
    if (length <= 0) return id;
    id.reserve(static_cast<size_t>(length));
    unsigned char buffer[64];
    while (id.size() < static_cast<size_t>(length)) {
        if (RAND_bytes(buffer, sizeof buffer) != 1) {
            ZY_LOGE("random generator failed");
            return std::string();
        }
        for (unsigned char byte : buffer) {
            // 256 % 62 is 8, so the limit is 248 and bytes 248 to 255 are skipped; otherwise "0"
            // to "7" would each have five source bytes instead of four.
            if (byte >= kLimit) continue;
            id.push_back(kAlphabet[byte % kAlphabetSize]);
            if (id.size() == static_cast<size_t>(length)) break;
        }
    }
    return id;
}
