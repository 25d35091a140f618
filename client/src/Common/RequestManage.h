#pragma once

// The process-wide client of the account server and holder of the current login. Every
// operation but the getters and GetServerDomain blocks its thread for one or more exchanges
// of up to 10 s; all may be called from any thread (pool jobs and the GUI thread).

#include <functional>
#include <mutex>
#include <string>

#include <QJsonObject>
#include <QString>

#include "AccountRecords.h"
#include "SingletonTemplate.h"

class RequestManage final : public SingletonTemplate<RequestManage> {
public:
    // Base address of the current login's service region ("cn" for an unknown one).
    QString GetServerDomain();

    // Signs in with the password; the result code text ("0", "2", "5", "87"; "-1" unusable).
    std::string Login(const std::string& sCountryCode, const std::string& sRegion,
                      const std::string& sLocale, const std::string& sAccount,
                      const std::string& sPassword);
    // The main account of a typed account, or empty.
    std::string ReqMainAccount(const std::string& sAccount, const std::string& sCountryCode);
    // Asks for a verification code by e-mail or SMS; the result code text, or empty.
    std::string GetLoginCode();
    std::string ReqSmsCode();
    std::string ReqEmail();
    // Confirms the code and on success signs in again; the confirmation's code, or empty.
    std::string ConfirmSmsCode(const std::string& sCode);
    // Fills the record from the account setting; its integer code, -1 for an unusable answer
    // (also a "data" whose text members are missing or of another type: the record then
    // keeps only its token).
    int GetAccountInfo(AccountInfo_t& info);
    std::string ChangeUserNickname(const std::string& sNickname);
    std::string ChangeUserHeadPortrait(const QString& sFilePath, QString& sNewUrl);
    // The raw answer; no field is cleared.
    std::string Logout();
    std::string GetCustomerConfig(CustomerConfigInfo_t& info);
    std::string GetVersionUpgrade(UpgradeInfo_t& info);

    std::string GetMainAccount();
    std::string GetAuthCode();
    void GetCurrentLogin(std::string& sCountryCode, std::string& sRegion, std::string& sLocale,
                         std::string& sAccount, std::string& sPassword);

    // Where the version check takes the interface language from ("zh-CN" or "en-US");
    // the settings store is wired in at start-up. Without a source "zh-CN" is sent.
    void SetLanguageSource(std::function<QString()> source);

private:
    friend class SingletonTemplate<RequestManage>;
    RequestManage() = default;
    ~RequestManage();

    std::string postSigned(const char* path, const QJsonObject& data, int64_t time);
    // The code requests: data plus the country code and the main account under accountKey.
    std::string requestCode(const char* path, const char* accountKey, QJsonObject data);
    std::string buildLoginBody(const std::string& mainAccount, const std::string& password,
                               const std::string& countryCode, const std::string& locale);
    std::string accessToken();

    // Guards the current-login fields; never held during an exchange.
    mutable std::mutex m_mutex;
    std::string country_code;
    std::string region;
    std::string locale;
    std::string main_account;
    std::string account;
    std::string password;
    std::string area_name;
    std::string access_token;
    std::string expired_time;
    std::string auth_code;
    std::function<QString()> m_languageSource;
};
