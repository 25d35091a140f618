/*
 * Speaks to the account server: signs in, asks for and confirms login codes, and reads or changes
 * the account's data. A request copies the fields it needs under m_mutex, builds a JSON body where
 * it has one, and posts to the domain of the current region; AccountAnswers reads the answers,
 * except Logout's. Login comes first, since it stores the region, main account and token the
 * others use, and GetCustomerConfig also relies on the area name GetAccountInfo stores. The mutex
 * is released before anything is sent.
 */
#include "RequestManage.h"

#include <cstdio>
#include <utility>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <glog/logging.h>
#include <json/json.h>

#include "AccountAnswers.h"
#include "BL/utils/httpsrequest.h"
#include "Common/SharedTexts.h"
#include "deployment/Deployment.h"

namespace {

// A JSON text literal: quote, backslash and control characters escaped.
std::string jsonQuote(const std::string& text)
{
    std::string out = "\"";
    // Unsigned matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and fall into
    // the control character branch below.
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

// Writes the value on one line and ends it with a line feed, which is thus part of the text
// buildLoginBody hands to the signature.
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
    // A QJsonObject keeps its keys sorted, so the bytes do not depend on the order of insertion;
    // postSigned needs that to sign and send the same text.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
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
    // Only the local copy falls back to "cn"; the stored region stays as it is, so each call with
    // an unknown region logs again. For "cn" the key looked up is "account_server.regions.cn".
    if (!shared_text::isServiceRegion(current)) {
        LOG(ERROR) << "Domain name matching failed! Please check the Default Domain";
        current = "cn";
    }
    return QString::fromStdString(deployment::current()->string("account_server.regions." + current));
}

// Returns a copy, so a login on another thread cannot change the string under a request being
// built.
std::string RequestManage::accessToken()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return access_token;
}

// Wraps `data` in an envelope with its signature and posts it. `time` goes into both the signature
// and the envelope, so the two must be the same value. `path` starts with a slash, as it is
// appended straight to the domain.
std::string RequestManage::postSigned(const char* path, const QJsonObject& data, int64_t time)
{
    // The envelope is written as a whole by the same writer, so "data" goes out exactly as signed.
    const std::string sig = MakeBodySignature(qtCompact(data).toStdString(), time);
    QJsonObject envelope;
    envelope.insert("data", data);
    envelope.insert("sig", QString::fromStdString(sig));
    // The cast picks one QJsonValue constructor: where int64_t is long, the call would be
    // ambiguous between int, qint64 and double.
    envelope.insert("time", QJsonValue(static_cast<qint64>(time)));
    return httpsPost(GetServerDomain() + path, qtCompact(envelope));
}

// The device block goes in twice: as a nested object of the body, and as text among the inputs of
// the signature.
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
    // Must come after the last devinfo field is set: a field added later would be sent but not
    // signed. The `time` signed here is the one sent below.
    body["signature"] = MakeLoginSignature(mainAccount, pwd, time, fastWrite(devinfo));
    body["thirdlogin"] = 0;
    body["time"] = Json::Int64(time);
    body["version"] = deployment::current()->string("account_server.login_version");
    return fastWrite(body);
}

// Signs in with two requests: the first turns the account into its main account, the second logs
// that one in. Returns the code read from the second answer.
std::string RequestManage::Login(const std::string& sCountryCode, const std::string& sRegion,
                                 const std::string& sLocale, const std::string& sAccount,
                                 const std::string& sPassword)
{
    {
        // Stored before the first request because GetServerDomain reads the region from here. The
        // old auth code goes at once, so a login that fails does not leave it behind.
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

    // Called without the lock: it reaches GetServerDomain, which takes the same mutex, and a
    // std::mutex cannot be taken twice by one thread.
    const std::string mainAccount = ReqMainAccount(sAccount, sCountryCode);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Kept whatever the login below answers, so GetLoginCode can ask for a code for this
        // account after a refused login.
        main_account = mainAccount;
    }
    const std::string body = buildLoginBody(mainAccount, sPassword, sCountryCode, sLocale);
    const std::string answer = httpsPost(GetServerDomain() + "/app/Login", QByteArray::fromStdString(body));

    const AccountAnswers::LoginAnswer login = AccountAnswers::ReadLogin(answer);
    // An answer without data leaves the token and expiry of an earlier login untouched; the auth
    // code was already cleared above.
    if (login.bHasData) {
        std::lock_guard<std::mutex> lock(m_mutex);
        access_token = login.accessToken;
        expired_time = login.expiredTime;
        auth_code = login.authCode;
    }
    return login.code;
}

std::string RequestManage::ReqMainAccount(const std::string& sAccount, const std::string& sCountryCode)
{
    const int64_t time = CurrentTimeMs();
    // The server signs this body's "data" exactly as laid out here, an indenting writer's
    // layout with CR LF line ends.
    const std::string data = "{\r\n      \"account\" : " + jsonQuote(sAccount) + ",\r\n"
                             "      \"country_code\" : " + jsonQuote(sCountryCode) + "\r\n   }";
    // The string signed is the one embedded in the body below, so both match byte for byte. Even a
    // changed space in `data` changes what is signed.
    const std::string sig = MakeBodySignature(data, time);
    const std::string body = "{\r\n   \"data\" : " + data + ",\r\n   \"sig\" : " + jsonQuote(sig)
                             + ",\r\n   \"time\" : " + std::to_string(time) + "\r\n}";
    const std::string answer = httpsPost(GetServerDomain() + "/app/GetMainAccount",
                                         QByteArray::fromStdString(body));

    return AccountAnswers::ReadMainAccount(answer);
}

// Chooses the channel by the form of the main account that Login stored: one with an '@' gets a
// mail, one of digits only, such as 12345, an SMS. Anything else, such as an empty account or
// +12345, sends no request and returns an empty string.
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

// The common part of both code requests. `data` is taken by value and may already hold fields of
// the caller's; `accountKey` names the field that carries the main account, which differs between
// the two paths.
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
    return AccountAnswers::ReadCodeAnswer(postSigned(path, data, time));
}

std::string RequestManage::ReqSmsCode()
{
    return requestCode("/app/ReqSmsCode", "PHONE", QJsonObject());
}

std::string RequestManage::ReqEmail()
{
    return requestCode("/app/ReqEmail", "EMAIL", QJsonObject{{"COMPANYIDX", "Quarn"}});
}

// Sends the code the user typed and, when it is accepted, repeats the whole login with the stored
// credentials. The result is the code of the confirmation, not that of the login after it.
std::string RequestManage::ConfirmSmsCode(const std::string& sCode)
{
    const int64_t time = CurrentTimeMs();
    // Copied in one go, so the confirmation and the login below use one set of credentials even if
    // another thread logs in meanwhile. Login also takes the mutex and overwrites these fields, so
    // it gets copies.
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
    const std::string code = AccountAnswers::ReadCodeAnswer(answer);
    if (code == "0") {
        LOG(INFO) << "LoginCode Right, Account is Logining";
        // Passes the main account as the account, so from here on GetCurrentLogin returns the main
        // account in place of what the user first entered.
        Login(cc, rg, loc, mainAccount, pwd);
    }
    return code;
}

int RequestManage::GetAccountInfo(AccountInfo_t& info)
{
    const std::string token = accessToken();
    LOG(INFO) << "Token: " << kLogMask;
    // Set before the request goes out, so it does not depend on the answer being readable.
    info.token = QString::fromStdString(token);
    const QString url = GetServerDomain() + "/app/GetAccountSetting";
    const std::string answer = httpsGetToken(url, QString::fromStdString(token));

    bool recordRead = false;
    const int code = AccountAnswers::ReadAccountInfo(answer, info, &recordRead);
    // Only a record that was read replaces the area name; after a failed answer the earlier one
    // stays for GetCustomerConfig.
    if (recordRead) {
        std::lock_guard<std::mutex> lock(m_mutex);
        area_name = info.area_name.toStdString();
    }
    LOG(INFO) << "GetAccountInfo Resp_Code:" << code << " sToken:" << kLogMask
              << " url:" << url.toStdString();
    return code;
}

std::string RequestManage::ChangeUserNickname(const std::string& sNickname)
{
    Json::Value request(Json::objectValue);
    request["feature"] = "one";
    // The JSON writer escapes quotes and backslashes, so the nickname can be passed as typed.
    request["nick_name"] = sNickname;
    const std::string body = fastWrite(request);
    LOG(INFO) << "token: " << kLogMask << "body " << body;

    const std::string answer = httpsPostToken(GetServerDomain() + "/app/ChangeAccountNickName",
                                              QString::fromStdString(accessToken()),
                                              QString::fromStdString(body), 1);
    LOG(INFO) << "ChangeUserNickname resp: " << answer;
    return AccountAnswers::ReadNicknameAnswer(answer);
}

// Uploads the file at `sFilePath` without looking at its size or format here. `sNewUrl` is handed
// to the reader of the answer and not touched before that.
std::string RequestManage::ChangeUserHeadPortrait(const QString& sFilePath, QString& sNewUrl)
{
    const std::string answer = httpsPostAvatar(GetServerDomain() + "/app/UploadAccountAvatar",
                                               QString::fromStdString(accessToken()), sFilePath,
                                               QStringLiteral("one"));
    LOG(INFO) << "ChangeUserHeadPortrait: " << answer;
    return AccountAnswers::ReadPortraitAnswer(answer, sNewUrl);
}

// Returns the text of the answer unread, where the other requests return a code. The stored token
// and account fields stay as they are until the next Login.
std::string RequestManage::Logout()
{
    return httpsGetToken(GetServerDomain() + "/app/Logout", QString::fromStdString(accessToken()));
}

std::string RequestManage::GetCustomerConfig(CustomerConfigInfo_t& info)
{
    Json::Value request(Json::objectValue);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The value under this key is the area name from the last account record read, not the
        // country code given to Login, so GetAccountInfo has to run first.
        request["country_code"] = area_name;
    }
    const std::string body = fastWrite(request);
    LOG(ERROR) << "body " << body;
    const std::string answer = httpsPost(GetServerDomain() + "/app/GetCustomerConfig",
                                         QByteArray::fromStdString(body));
    LOG(ERROR) << "GetCustomerConfig resp: " << answer;

    return AccountAnswers::ReadCustomerConfig(answer, info);
}

std::string RequestManage::GetVersionUpgrade(UpgradeInfo_t& info)
{
    // The source is copied under the lock and called outside it: a source that calls back into
    // this object would otherwise block on its own mutex, and SetLanguageSource may replace it
    // meanwhile.
    std::function<QString()> source;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        source = m_languageSource;
    }
    QJsonObject request;
    // With no source set, the request asks for Chinese.
    request.insert("language", source ? source() : QString::fromLatin1(shared_text::LANGUAGE_ZH_CN));
    request.insert("soft_ver", shared_text::SOFTWARE_VERSION);
    const std::string answer = httpsPostToken(GetServerDomain() + "/app/PC-application/get/v1",
                                              QString::fromStdString(accessToken()),
                                              QString::fromUtf8(qtCompact(request)), 0);
    LOG(INFO) << "GetVersionUpgrade buffer:" << answer;

    return AccountAnswers::ReadVersionUpgrade(answer, info);
}

std::string RequestManage::GetMainAccount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return main_account;
}

// Empty from the start of a Login until an answer with data fills it in.
std::string RequestManage::GetAuthCode()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return auth_code;
}

// Copies all five under one lock, as Login stores them, so they belong to the same login; separate
// getters could mix two.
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
