#include "GatewayAnswer.h"

#include <climits>
#include <cmath>
#include <memory>

#include "brivel/ZyJson.h"
#include "parvex/IotRecords.h"

namespace {

// The answer's "code" when it is a whole number that fits an int.
bool wholeCode(const cJSON* code, int* value) {
    if (!cJSON_IsNumber(code)) return false;
    const double d = code->valuedouble;
    if (!(d >= INT_MIN && d <= INT_MAX) || d != std::floor(d)) return false;
    *value = static_cast<int>(d);
    return true;
}

}  // namespace

GatewayAnswer readGatewayAnswer(const std::string& body) {
    GatewayAnswer answer;
    std::unique_ptr<cJSON, zyjson::Deleter> doc(cJSON_Parse(body.c_str()));
    if (!doc) {
        answer.failure = IOT_ERR_RESPONSE_EMPTY;
        answer.failureMessage = "response is empty";
        return answer;
    }
    // Only a whole "code" says what the answer is: without one (or with a fraction or a
    // text) it must not pass for the transport's 200.
    if (!wholeCode(cJSON_GetObjectItemCaseSensitive(doc.get(), "code"), &answer.code)) {
        answer.failure = IOT_ERR_RESPONSE_NO_CODE;
        answer.failureMessage = "response without a valid code";
        return answer;
    }
    if (answer.code == 200) {
        const cJSON* member = cJSON_GetObjectItemCaseSensitive(doc.get(), "data");
        if (member != nullptr) answer.data = zyjson::print(member, false);
        return answer;
    }
    answer.message = zyjson::stringMember(doc.get(), "message");
    answer.localizedMsg = zyjson::stringMember(doc.get(), "localizedMsg");
    answer.reportMessage = zyjson::stringMember(doc.get(), "message", "auth failed.");
    answer.reportLocalized = zyjson::stringMember(doc.get(), "localizedMsg", "auth failed.");
    return answer;
}
