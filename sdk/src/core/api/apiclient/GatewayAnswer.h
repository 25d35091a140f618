#pragma once

#include <string>

// Reads the body of a gateway answer: what the caller receives and what the account
// service is told. A pure function of the text, so it may run on any thread.
struct GatewayAnswer {
    int failure = 0;              // 0: an answer; otherwise the IotException code to fail with
    std::string failureMessage;
    int code = 0;                 // the answer's "code"
    std::string data;             // "data" printed compactly, only for code 200
    std::string message;          // "message" and "localizedMsg" when texts, codes other than 200
    std::string localizedMsg;
    std::string reportMessage;    // what a refused credential is reported with ("auth failed."
    std::string reportLocalized;  // where the answer has no text)
};

GatewayAnswer readGatewayAnswer(const std::string& body);
