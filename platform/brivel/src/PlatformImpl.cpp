/*
 * Keeps one application key and one secret in memory behind a mutex and signs texts with the
 * secret. Callers share the single object from getSharedPlatformImpl, and sign gives an empty
 * result until setAppSecret has stored a non-empty secret. The key plays no part in signing.
 */
#include "brivel/IPlatform.h"

#include <mutex>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/crypto.h>

namespace {

std::string base64(const unsigned char* data, size_t size) {
    // Four characters for each started group of three bytes: a 20-byte SHA-1 digest gives 4 * (22
    // / 3) = 28. The NUL that EVP_EncodeBlock appends lands on the string's own terminator.
    std::string out(4 * ((size + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]), data, static_cast<int>(size));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// Holds the key and secret of the process. The secret is wiped when replaced or freed.
class PlatformImpl final : public IPlatform {
public:
    ~PlatformImpl() override { wipe(m_secret); }

    void setAppKey(const std::string& appKey) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_key = appKey;
    }

    std::string getAppKey() const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_key;
    }

    void setAppSecret(const std::string& appSecret) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Wiped before the assignment, which may move to a new buffer and free the old one with
        // the secret still in it.
        wipe(m_secret);
        m_secret = appSecret;
    }

    bool hasAppSecret() const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_secret.empty();
    }

    std::string sign(const std::string& text, int mode) const override {
        if (mode != kSignHmacSha1Base64) return std::string();
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int digestSize = 0;
        {
            // Held through HMAC, which reads the secret's buffer in place; the encoding afterwards
            // needs only the local digest.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_secret.empty()) return std::string();
            if (HMAC(EVP_sha1(), m_secret.data(), static_cast<int>(m_secret.size()),
                     reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest,
                     &digestSize) == nullptr) {
                return std::string();
            }
        }
        return base64(digest, digestSize);
    }

private:
    static void wipe(std::string& s) {
        // A plain memset could be optimised away, and clear() alone leaves the bytes in memory.
        if (!s.empty()) OPENSSL_cleanse(&s[0], s.size());
        s.clear();
    }

    mutable std::mutex m_mutex;
    std::string m_key;
    std::string m_secret;
};

}  // namespace

IPlatform* getSharedPlatformImpl() {
    // Never destroyed: callers on other threads may sign during process exit.
    static PlatformImpl* const instance = new PlatformImpl();
    return instance;
}
