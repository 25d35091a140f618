#pragma once

#include <string>

// The exchange between the channel and the cloud's responder over the broker.
//
// Upstream, the client publishes to "melcast/<client id>/up/bind" {"id", "token"} and
// ".../up/unbind" {"id"}. Downstream, everything for one client arrives on
// "melcast/<client id>/down" as an envelope:
//   {"method": "reply", "id": <request id>, "code": 200 | <refusal>, "message": text}
//   {"method": "push", "topic": "/thing/status", "payload": {...}}
namespace channelprotocol {

std::string downTopic(const std::string& clientId);
std::string bindTopic(const std::string& clientId);
std::string unbindTopic(const std::string& clientId);

std::string bindRequest(const std::string& requestId, const std::string& token);
std::string unbindRequest(const std::string& requestId);

inline constexpr int kReplySuccess = 200;

struct DownMessage {
    enum Kind { Malformed, Reply, Push };
    Kind kind = Malformed;
    std::string error;  // why a message is malformed
    // Reply
    std::string requestId;
    int code = 0;
    std::string message;
    // Push
    std::string topic;
    std::string payload;  // compact JSON object text
};

DownMessage parseDown(const char* data, int length);

}  // namespace channelprotocol
