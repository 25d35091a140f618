#pragma once

#include <string>

#include <cjson/cJSON.h>

// One blocking, signed HTTPS exchange with the region's account service. Used only on the
// account service's thread.
//
// Signing: "x-ca-key" (application key), "x-ca-nonce" (32 random characters),
// "x-ca-timestamp" (milliseconds since the epoch) and "x-ca-signature" =
// sign(mode 1, "POST\n" path "\n" timestamp "\n" nonce "\n" Base64(SHA-256(body))).
class AccountServiceClient final {
public:
    struct Answer {
        int code = 0;              // the answer's "code", or a TavrinErrorCode
        std::string message;
        std::string localizedMsg;
        cJSON* data = nullptr;     // the answer's "data" object when code is 200; owned
        ~Answer();
        Answer() = default;
        Answer(const Answer&) = delete;
        Answer& operator=(const Answer&) = delete;
    };

    // POSTs `body` (a JSON object) to the current region's account service at `path`.
    static void post(const std::string& path, const cJSON* body, Answer* answer);
};
