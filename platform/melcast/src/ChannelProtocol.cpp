/*
 * Builds the topics and JSON bodies the channel publishes and decodes what arrives on its
 * downstream topic. parseDown checks the envelope, then hands over to parseReply or parsePush by
 * its method. Bad input comes back as a Malformed message with a reason, and the decoded texts are
 * copied into strings, so a DownMessage outlives the JSON tree it came from.
 */
#include "ChannelProtocol.h"

#include <cmath>
#include <memory>

#include "brivel/ZyJson.h"

namespace channelprotocol {

namespace {

using Json = std::unique_ptr<cJSON, zyjson::Deleter>;

// Takes ownership of the object, so callers must not use or free it afterwards.
std::string printRequest(cJSON* object)
{
    Json owner(object);
    return zyjson::print(object, false);
}

DownMessage malformed(const char* why)
{
    DownMessage message;
    message.error = why;
    return message;
}

DownMessage parseReply(const cJSON* root)
{
    const cJSON* id = cJSON_GetObjectItemCaseSensitive(root, "id");
    const cJSON* code = cJSON_GetObjectItemCaseSensitive(root, "code");
    const cJSON* text = cJSON_GetObjectItemCaseSensitive(root, "message");
    if (!cJSON_IsString(id) || id->valuestring[0] == '\0') return malformed("reply without a request id");
    // The value is compared with its floor to refuse fractions: 200 passes, while 200.5 differs
    // from its floor of 200 and is refused.
    if (!cJSON_IsNumber(code) || code->valuedouble != std::floor(code->valuedouble))
        return malformed("reply without an integer code");
    // The message may be left out, but an explicit JSON null is an item that is not a string and
    // makes the reply malformed.
    if (text != nullptr && !cJSON_IsString(text)) return malformed("reply message is not a text");
    DownMessage message;
    message.kind = DownMessage::Reply;
    message.requestId = id->valuestring;
    message.code = code->valueint;
    message.message = text != nullptr ? text->valuestring : "";
    return message;
}

DownMessage parsePush(const cJSON* root)
{
    const cJSON* topic = cJSON_GetObjectItemCaseSensitive(root, "topic");
    const cJSON* payload = cJSON_GetObjectItemCaseSensitive(root, "payload");
    // An empty topic fails here too, since its first character is the terminator and not a slash.
    if (!cJSON_IsString(topic) || topic->valuestring[0] != '/') return malformed("push without a topic");
    if (!cJSON_IsObject(payload)) return malformed("push payload is not an object");
    DownMessage message;
    message.kind = DownMessage::Push;
    message.topic = topic->valuestring;
    message.payload = zyjson::print(payload, false);
    return message;
}

}  // namespace

std::string downTopic(const std::string& clientId) { return "melcast/" + clientId + "/down"; }
std::string bindTopic(const std::string& clientId) { return "melcast/" + clientId + "/up/bind"; }
std::string unbindTopic(const std::string& clientId) { return "melcast/" + clientId + "/up/unbind"; }

std::string bindRequest(const std::string& requestId, const std::string& token)
{
    cJSON* object = cJSON_CreateObject();
    cJSON_AddStringToObject(object, "id", requestId.c_str());
    cJSON_AddStringToObject(object, "token", token.c_str());
    return printRequest(object);
}

std::string unbindRequest(const std::string& requestId)
{
    cJSON* object = cJSON_CreateObject();
    cJSON_AddStringToObject(object, "id", requestId.c_str());
    return printRequest(object);
}

DownMessage parseDown(const char* data, int length)
{
    if (data == nullptr || length <= 0) return malformed("empty message");
    // The length bounds the parse, so the data needs no terminating zero.
    Json root(cJSON_ParseWithLength(data, static_cast<size_t>(length)));
    if (!root) return malformed("not JSON");
    if (!cJSON_IsObject(root.get())) return malformed("not a JSON object");
    const cJSON* method = cJSON_GetObjectItemCaseSensitive(root.get(), "method");
    if (!cJSON_IsString(method)) return malformed("no method");
    const std::string name = method->valuestring;
    if (name == "reply") return parseReply(root.get());
    if (name == "push") return parsePush(root.get());
    return malformed("unknown method");
}

}  // namespace channelprotocol
