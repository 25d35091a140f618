#include "AccountAnswers.h"

#include <climits>
#include <exception>
#include <initializer_list>
#include <memory>
#include <utility>
#include <variant>

#include <glog/logging.h>
#include <json/json.h>

#include "BL/utils/httpsrequest.h"

namespace AccountAnswers {
namespace {

enum class Answer { Unreadable, Empty, Usable };

// Reads an answer with jsoncpp (comments allowed). Usable only for an object whose
// "resp_code" is a whole number; anything else cannot be trusted as a result. The text
// must be exactly one JSON value, and the reader's own exceptions (it throws on nesting
// deeper than its limit) make it unreadable.
Answer readAnswer(const std::string& text, Json::Value* doc)
{
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["failIfExtra"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    *doc = Json::Value();
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), doc, &errors))
            return Answer::Unreadable;
    } catch (const std::exception&) {
        *doc = Json::Value();
        return Answer::Unreadable;
    }
    if (doc->isNull() || (doc->isObject() && doc->empty()))
        return Answer::Empty;
    if (!doc->isObject() || !(*doc)["resp_code"].isInt())
        return Answer::Unreadable;
    return Answer::Usable;
}

std::string codeText(const Json::Value& doc)
{
    return std::to_string(doc["resp_code"].asInt());
}

// jsoncpp's text conversion without its exceptions: a number gives its decimal text,
// anything that is neither a text nor a number gives the empty text.
std::string textOf(const Json::Value& object, const char* key)
{
    const Json::Value& value = object[key];
    if (value.isString())
        return value.asString();
    if (value.isInt64())
        return std::to_string(value.asInt64());
    if (value.isUInt64())
        return std::to_string(value.asUInt64());
    if (value.isDouble())
        return value.asString();
    return {};
}

int intOf(const Json::Value& object, const char* key)
{
    const Json::Value& value = object[key];
    if (value.isBool())
        return value.asBool() ? 1 : 0;
    if (value.isNumeric() && value.asDouble() >= INT_MIN && value.asDouble() <= INT_MAX)
        return static_cast<int>(value.asDouble());
    return 0;
}

bool boolOf(const Json::Value& object, const char* key)
{
    const Json::Value& value = object[key];
    if (value.isBool())
        return value.asBool();
    return value.isNumeric() && value.asDouble() != 0;
}

// Texts of the account record must be present as JSON texts.
bool strictText(const Json::Value& object, const char* key, QString* out)
{
    const Json::Value& value = object[key];
    if (!value.isString())
        return false;
    *out = QString::fromStdString(value.asString());
    return true;
}

QString textQ(const Json::Value& object, const char* key)
{
    return QString::fromStdString(textOf(object, key));
}

// One member of a record and the answer key it is read from.
template <typename Record>
using MemberOf = std::variant<int Record::*, bool Record::*, QString Record::*>;
template <typename Record>
using MemberTable = std::initializer_list<std::pair<const char*, MemberOf<Record>>>;

// Fills the record's members from the object with the lenient readers above: a member that
// is missing or of another type reads as 0, false or the empty text.
template <typename Record>
void readMembers(const Json::Value& object, Record& record, MemberTable<Record> members)
{
    for (const auto& [key, member] : members) {
        if (const auto* number = std::get_if<int Record::*>(&member))
            record.*(*number) = intOf(object, key);
        else if (const auto* flag = std::get_if<bool Record::*>(&member))
            record.*(*flag) = boolOf(object, key);
        else
            record.*std::get<QString Record::*>(member) = textQ(object, key);
    }
}

// Reads the text members strictly (strictText); false at the first one that is missing or
// not a text, the record then partly written.
template <typename Record>
bool readStrictTexts(const Json::Value& object, Record& record,
                     std::initializer_list<std::pair<const char*, QString Record::*>> members)
{
    for (const auto& [key, member] : members) {
        if (!strictText(object, key, &(record.*member)))
            return false;
    }
    return true;
}

// The common reading of an answer: `unusable` for an unreadable or empty one (the empty
// case logs emptyLine), otherwise the decimal text of "resp_code", logged after codeLine
// when it is not "0". Only "0" lets the caller read the payload in *doc.
std::string readCode(const std::string& answer, Json::Value* doc, const char* unusable,
                     const std::string& emptyLine, const char* codeLine)
{
    switch (readAnswer(answer, doc)) {
    case Answer::Unreadable:
        return unusable;
    case Answer::Empty:
        LOG(ERROR) << emptyLine;
        return unusable;
    case Answer::Usable:
        break;
    }
    const std::string code = codeText(*doc);
    if (code != "0")
        LOG(ERROR) << codeLine << code;
    return code;
}

}  // namespace

LoginAnswer ReadLogin(const std::string& answer)
{
    const std::string shown = MaskSecretsInAnswer(answer);
    LOG(INFO) << "PraseLoginJson buffer:" << shown;
    Json::Value doc;
    LoginAnswer login;
    login.code = readCode(answer, &doc, "-1", "PraseLoginJson buffer ERROR！" + shown, "PraseLoginJson resp_code:");
    if (login.code != "0")
        return login;
    const Json::Value& data = doc["data"];
    if (data.isObject() && !data.empty()) {
        login.bHasData = true;
        login.accessToken = textOf(data, "access_token");
        login.expiredTime = textOf(data, "expired_time");
        login.authCode = textOf(data, "auth_code");
    }
    return login;
}

std::string ReadMainAccount(const std::string& answer)
{
    Json::Value doc;
    if (readCode(answer, &doc, "", "PraseAccountJson buffer ERROR！" + answer, "PraseAccountJson ERROR:") != "0")
        return {};
    const Json::Value& payload = doc["data"];
    if (!payload.isObject() || payload.empty())
        return {};
    return textOf(payload, "main_account");
}

std::string ReadCodeAnswer(const std::string& answer)
{
    Json::Value doc;
    return readCode(answer, &doc, "", "PraseLoginCode buffer is Empty!", "PraseLoginCode resp_code: ");
}

int ReadAccountInfo(const std::string& answer, AccountInfo_t& info, bool* recordRead)
{
    if (recordRead)
        *recordRead = false;
    Json::Value doc;
    if (readAnswer(answer, &doc) != Answer::Usable)
        return -1;
    int code = doc["resp_code"].asInt();
    const Json::Value& data = doc["data"];
    if (code != 0 || !data.isObject() || data.empty())
        return code;
    using A = AccountInfo_t;
    AccountInfo_t read = info;
    const bool texts = readStrictTexts<A>(data, read,
        {{"avatar_url", &A::avatar_url}, {"nick_name", &A::nick_name},
         {"user_id", &A::user_id}, {"account", &A::account}, {"phone", &A::phone},
         {"mail", &A::mail}, {"area_name", &A::area_name},
         {"country_code", &A::country_code}, {"identity_id", &A::identity_id}});
    if (!texts) {
        // A half-read record must not pass for the account.
        LOG(ERROR) << "ParseAccountInfo: a text member of data is missing or not a text";
        return -1;
    }
    readMembers<A>(data, read,
        {{"is_email", &A::is_email}, {"status", &A::status},
         {"is_bind_dev", &A::is_bind_dev}, {"terminal_manage", &A::terminal_manage}});
    info = read;
    if (recordRead)
        *recordRead = true;
    return code;
}

std::string ReadNicknameAnswer(const std::string& answer)
{
    Json::Value doc;
    return readCode(answer, &doc, "-1", "ParseChangeNicknameJson buffer ERROR！" + answer,
                    "ParseChangeNicknameJson resp_code:");
}

std::string ReadPortraitAnswer(const std::string& answer, QString& url)
{
    Json::Value doc;
    const std::string code = readCode(answer, &doc, "-1", "ParseChangeUserHeadPortraitJson buffer ERROR！" + answer,
                                      "ParseChangeUserHeadPortraitJson resp_code:");
    if (code != "0")
        return code;
    if (!doc["data"].isString()) {
        LOG(ERROR) << "ParseChangeUserHeadPortraitJson: data is not a text";
        return "-1";
    }
    url = QString::fromStdString(doc["data"].asString());
    return code;
}

std::string ReadCustomerConfig(const std::string& answer, CustomerConfigInfo_t& info)
{
    Json::Value doc;
    const std::string code = readCode(answer, &doc, "-1", "ParseCustomerConfigJson buffer ERROR！" + answer,
                                      "ParseCustomerConfigJson resp_code:");
    if (code != "0")
        return code;
    const Json::Value& data = doc["data"].isObject() ? doc["data"] : Json::Value::nullSingleton();
    using C = CustomerConfigInfo_t;
    readMembers<C>(data, info,
        {{"onlineCustomerStatus", &C::onlineCustomerStatus}, {"onlineCustomer", &C::onlineCustomer},
         {"phoneCustomerStatus", &C::phoneCustomerStatus}, {"phoneCustomer", &C::phoneCustomer},
         {"emailCustomerStatus", &C::emailCustomerStatus}, {"emailCustomer", &C::emailCustomer}});
    return code;
}

std::string ReadVersionUpgrade(const std::string& answer, UpgradeInfo_t& info)
{
    Json::Value doc;
    const std::string code = readCode(answer, &doc, "-1", "PraseVersionUpgrade buffer is Empty!",
                                      "PraseVersionUpgrade resp_code:");
    if (code != "0")
        return code;
    const Json::Value& resp = doc["resp"];
    if (!resp.isObject() || resp.empty())
        return "-1";
    using U = UpgradeInfo_t;
    readMembers<U>(resp, info,
        {{"id", &U::id}, {"soft_ver", &U::soft_ver}, {"soft_ver_num", &U::soft_ver_num},
         {"soft_url", &U::soft_url}, {"soft_hash", &U::soft_hash}, {"memo", &U::memo},
         {"upgrade_rule", &U::upgrade_rule}, {"upgrade_switch", &U::upgrade_switch},
         {"language", &U::language}, {"description", &U::description}});
    return code;
}

}  // namespace AccountAnswers
