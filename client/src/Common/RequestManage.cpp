#include "RequestManage.h"

#include <climits>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <memory>
#include <utility>
#include <variant>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <glog/logging.h>
#include <json/json.h>

#include "BL/utils/httpsrequest.h"
#include "Common/SharedTexts.h"
#include "deployment/Deployment.h"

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

// A JSON text literal: quote, backslash and control characters escaped.
std::string jsonQuote(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string fastWrite(const Json::Value& value)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::FastWriter writer;
    return writer.write(value);
#pragma GCC diagnostic pop
}

QByteArray qtCompact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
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

// Reader of the code requests and of the confirmation.
std::string parseLoginCode(const std::string& answer)
{
    Json::Value doc;
    return readCode(answer, &doc, "", "PraseLoginCode buffer is Empty!", "PraseLoginCode resp_code: ");
}

}  // namespace

RequestManage::~RequestManage()
{
    LOG(INFO) << "~RequestManage()";
}

void RequestManage::SetLanguageSource(std::function<QString()> source)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_languageSource = std::move(source);
}

QString RequestManage::GetServerDomain()
{
    std::string current;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        current = region;
    }
    if (!shared_text::isServiceRegion(current)) {
        LOG(ERROR) << "Domain name matching failed! Please check the Default Domain";
        current = "cn";
    }
    return QString::fromStdString(deployment::current()->string("account_server.regions." + current));
}

std::string RequestManage::accessToken()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return access_token;
}

std::string RequestManage::postSigned(const char* path, const QJsonObject& data, int64_t time)
{
    // The envelope is written as a whole by the same writer, so "data" goes out exactly as signed.
    const std::string sig = MakeBodySignature(qtCompact(data).toStdString(), time);
    QJsonObject envelope;
    envelope.insert("data", data);
    envelope.insert("sig", QString::fromStdString(sig));
    envelope.insert("time", QJsonValue(static_cast<qint64>(time)));
    return httpsPost(GetServerDomain() + path, qtCompact(envelope));
}

std::string RequestManage::buildLoginBody(const std::string& mainAccount, const std::string& pwd,
                                          const std::string& countryCode, const std::string& loc)
{
    const int64_t time = CurrentTimeMs();
    Json::Value devinfo(Json::objectValue);
    devinfo["DevID"] = GetMachineUuid();
    devinfo["DevToken"] = "";
    devinfo["LANGUAGE"] = shared_text::LANGUAGE_ZH_CN;
    devinfo["OS"] = "Windows";
    devinfo["PhoneModel"] = "PC_" + GetMachineUuid();
    devinfo["PushOs"] = "1";
    devinfo["TimeZone"] = "UTC+8";
    devinfo["UserID"] = mainAccount;
    devinfo["Ver"] = "1.0.0";

    Json::Value body(Json::objectValue);
    body["account"] = mainAccount;
    body["area_name"] = loc;
    body["auto"] = 0;
    body["countrycode"] = countryCode;
    body["devinfo"] = devinfo;
    body["signature"] = MakeLoginSignature(mainAccount, pwd, time, fastWrite(devinfo));
    body["thirdlogin"] = 0;
    body["time"] = Json::Int64(time);
    body["version"] = deployment::current()->string("account_server.login_version");
    return fastWrite(body);
}

std::string RequestManage::Login(const std::string& sCountryCode, const std::string& sRegion,
                                 const std::string& sLocale, const std::string& sAccount,
                                 const std::string& sPassword)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auth_code.clear();
        country_code = sCountryCode;
        region = sRegion;
        locale = sLocale;
        account = sAccount;
        password = sPassword;
    }
    LOG(INFO) << "Login country_code:" << sCountryCode << " region:" << sRegion
              << " locale:" << sLocale << " account:" << sAccount << " password:pwd";

    const std::string mainAccount = ReqMainAccount(sAccount, sCountryCode);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        main_account = mainAccount;
    }
    const std::string body = buildLoginBody(mainAccount, sPassword, sCountryCode, sLocale);
    const std::string answer = httpsPost(GetServerDomain() + "/app/Login", QByteArray::fromStdString(body));

    const std::string shown = MaskSecretsInAnswer(answer);
    LOG(INFO) << "PraseLoginJson buffer:" << shown;
    Json::Value doc;
    const std::string code = readCode(answer, &doc, "-1", "PraseLoginJson buffer ERROR！" + shown,
                                      "PraseLoginJson resp_code:");
    if (code != "0")
        return code;
    const Json::Value& data = doc["data"];
    if (data.isObject() && !data.empty()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        access_token = textOf(data, "access_token");
        expired_time = textOf(data, "expired_time");
        auth_code = textOf(data, "auth_code");
    }
    return code;
}

std::string RequestManage::ReqMainAccount(const std::string& sAccount, const std::string& sCountryCode)
{
    const int64_t time = CurrentTimeMs();
    // The server signs this body's "data" exactly as laid out here, an indenting writer's
    // layout with CR LF line ends.
    const std::string data = "{\r\n      \"account\" : " + jsonQuote(sAccount) + ",\r\n"
                             "      \"country_code\" : " + jsonQuote(sCountryCode) + "\r\n   }";
    const std::string sig = MakeBodySignature(data, time);
    const std::string body = "{\r\n   \"data\" : " + data + ",\r\n   \"sig\" : " + jsonQuote(sig)
                             + ",\r\n   \"time\" : " + std::to_string(time) + "\r\n}";
    const std::string answer = httpsPost(GetServerDomain() + "/app/GetMainAccount",
                                         QByteArray::fromStdString(body));

    Json::Value doc;
    if (readCode(answer, &doc, "", "PraseAccountJson buffer ERROR！" + answer, "PraseAccountJson ERROR:") != "0")
        return {};
    const Json::Value& payload = doc["data"];
    if (!payload.isObject() || payload.empty())
        return {};
    return textOf(payload, "main_account");
}

std::string RequestManage::GetLoginCode()
{
    const std::string mainAccount = GetMainAccount();
    const QRegularExpression digits(QStringLiteral("^\\d+$"));
    if (mainAccount.find('@') != std::string::npos)
        return ReqEmail();
    if (digits.match(QString::fromStdString(mainAccount)).hasMatch())
        return ReqSmsCode();
    LOG(ERROR) << "GetLoginCode 非法账号";
    return {};
}

std::string RequestManage::requestCode(const char* path, const char* accountKey, QJsonObject data)
{
    const int64_t time = CurrentTimeMs();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        data.insert("COUNTRY_CODE", QString::fromStdString(country_code));
        data.insert(QLatin1String(accountKey), QString::fromStdString(main_account));
    }
    // The server words its messages in Chinese whatever the interface language.
    data.insert("LANGUAGE", shared_text::LANGUAGE_ZH_CN);
    data.insert("OP", 7);
    return parseLoginCode(postSigned(path, data, time));
}

std::string RequestManage::ReqSmsCode()
{
    return requestCode("/app/ReqSmsCode", "PHONE", QJsonObject());
}

std::string RequestManage::ReqEmail()
{
    return requestCode("/app/ReqEmail", "EMAIL", QJsonObject{{"COMPANYIDX", "Quarn"}});
}

std::string RequestManage::ConfirmSmsCode(const std::string& sCode)
{
    const int64_t time = CurrentTimeMs();
    std::string cc, rg, loc, mainAccount, pwd;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        cc = country_code;
        rg = region;
        loc = locale;
        mainAccount = main_account;
        pwd = password;
    }
    QJsonObject data;
    data.insert("ACCOUNT", QString::fromStdString(mainAccount));
    data.insert("COUNTRY_CODE", QString::fromStdString(cc));
    data.insert("DevID", QString::fromStdString(GetMachineUuid()));
    data.insert("OP", 7);
    data.insert("PASS_SET", false);
    data.insert("PhoneModel", "WINDOWS_ruk");
    data.insert("TYPE", 0);
    data.insert("VERIFY_CODE", QString::fromStdString(sCode));
    data.insert("area_name", QString::fromStdString(loc));
    const std::string answer = postSigned("/app/ConfirmSmsCode", data, time);

    LOG(INFO) << " ConfirmSmsCode:" << MaskSecretsInAnswer(answer);
    const std::string code = parseLoginCode(answer);
    if (code == "0") {
        LOG(INFO) << "LoginCode Right, Account is Logining";
        Login(cc, rg, loc, mainAccount, pwd);
    }
    return code;
}

int RequestManage::GetAccountInfo(AccountInfo_t& info)
{
    const std::string token = accessToken();
    LOG(INFO) << "Token: " << kLogMask;
    info.token = QString::fromStdString(token);
    const QString url = GetServerDomain() + "/app/GetAccountSetting";
    const std::string answer = httpsGetToken(url, QString::fromStdString(token));

    int code = -1;
    Json::Value doc;
    if (readAnswer(answer, &doc) == Answer::Usable) {
        code = doc["resp_code"].asInt();
        const Json::Value& data = doc["data"];
        if (code == 0 && data.isObject() && !data.empty()) {
            using A = AccountInfo_t;
            AccountInfo_t read = info;
            const bool texts = readStrictTexts<A>(data, read,
                {{"avatar_url", &A::avatar_url}, {"nick_name", &A::nick_name},
                 {"user_id", &A::user_id}, {"account", &A::account}, {"phone", &A::phone},
                 {"mail", &A::mail}, {"area_name", &A::area_name},
                 {"country_code", &A::country_code}, {"identity_id", &A::identity_id}});
            if (texts) {
                readMembers<A>(data, read,
                    {{"is_email", &A::is_email}, {"status", &A::status},
                     {"is_bind_dev", &A::is_bind_dev}, {"terminal_manage", &A::terminal_manage}});
                info = read;
                std::lock_guard<std::mutex> lock(m_mutex);
                area_name = read.area_name.toStdString();
            } else {
                // A half-read record must not pass for the account.
                LOG(ERROR) << "ParseAccountInfo: a text member of data is missing or not a text";
                code = -1;
            }
        }
    }
    LOG(INFO) << "GetAccountInfo Resp_Code:" << code << " sToken:" << kLogMask
              << " url:" << url.toStdString();
    return code;
}

std::string RequestManage::ChangeUserNickname(const std::string& sNickname)
{
    Json::Value request(Json::objectValue);
    request["feature"] = "one";
    request["nick_name"] = sNickname;
    const std::string body = fastWrite(request);
    LOG(INFO) << "token: " << kLogMask << "body " << body;

    const std::string answer = httpsPostToken(GetServerDomain() + "/app/ChangeAccountNickName",
                                              QString::fromStdString(accessToken()),
                                              QString::fromStdString(body), 1);
    LOG(INFO) << "ChangeUserNickname resp: " << answer;
    Json::Value doc;
    return readCode(answer, &doc, "-1", "ParseChangeNicknameJson buffer ERROR！" + answer,
                    "ParseChangeNicknameJson resp_code:");
}

std::string RequestManage::ChangeUserHeadPortrait(const QString& sFilePath, QString& sNewUrl)
{
    const std::string answer = httpsPostAvatar(GetServerDomain() + "/app/UploadAccountAvatar",
                                               QString::fromStdString(accessToken()), sFilePath,
                                               QStringLiteral("one"));
    LOG(INFO) << "ChangeUserHeadPortrait: " << answer;
    Json::Value doc;
    const std::string code = readCode(answer, &doc, "-1", "ParseChangeUserHeadPortraitJson buffer ERROR！" + answer,
                                      "ParseChangeUserHeadPortraitJson resp_code:");
    if (code != "0")
        return code;
    if (!doc["data"].isString()) {
        LOG(ERROR) << "ParseChangeUserHeadPortraitJson: data is not a text";
        return "-1";
    }
    sNewUrl = QString::fromStdString(doc["data"].asString());
    return code;
}

std::string RequestManage::Logout()
{
    return httpsGetToken(GetServerDomain() + "/app/Logout", QString::fromStdString(accessToken()));
}

std::string RequestManage::GetCustomerConfig(CustomerConfigInfo_t& info)
{
    Json::Value request(Json::objectValue);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        request["country_code"] = area_name;
    }
    const std::string body = fastWrite(request);
    LOG(ERROR) << "body " << body;
    const std::string answer = httpsPost(GetServerDomain() + "/app/GetCustomerConfig",
                                         QByteArray::fromStdString(body));
    LOG(ERROR) << "GetCustomerConfig resp: " << answer;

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

std::string RequestManage::GetVersionUpgrade(UpgradeInfo_t& info)
{
    std::function<QString()> source;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        source = m_languageSource;
    }
    QJsonObject request;
    request.insert("language", source ? source() : QString::fromLatin1(shared_text::LANGUAGE_ZH_CN));
    request.insert("soft_ver", shared_text::SOFTWARE_VERSION);
    const std::string answer = httpsPostToken(GetServerDomain() + "/app/PC-application/get/v1",
                                              QString::fromStdString(accessToken()),
                                              QString::fromUtf8(qtCompact(request)), 0);
    LOG(INFO) << "GetVersionUpgrade buffer:" << answer;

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

std::string RequestManage::GetMainAccount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return main_account;
}

std::string RequestManage::GetAuthCode()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return auth_code;
}

void RequestManage::GetCurrentLogin(std::string& sCountryCode, std::string& sRegion,
                                    std::string& sLocale, std::string& sAccount,
                                    std::string& sPassword)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    sCountryCode = country_code;
    sRegion = region;
    sLocale = locale;
    sAccount = account;
    sPassword = password;
}
