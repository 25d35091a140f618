/*
 * Gives the tests a signed-in account in the private cloud and reads back the requests its account
 * server logged, so they can compare the token they hold with the one sent.
 */
#include "PersonalCloudSupport.h"

#include <algorithm>
#include <cctype>

#include "AccountTestSupport.h"
#include "Common/RequestManage.h"
#include "LogCapture.h"

namespace personaltest {

const char* const kAnn = "ann@example.com";

namespace {

const char* const kAnnPassword = "Ann#pass-7391";

// The character is taken as unsigned because tolower is undefined for negative values.
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

std::string signInAnn()
{
    // Forbidden in the log before the login that uses it.
    testsupport::forbid(kAnnPassword);
    Json::Value ann;
    ann["account"] = kAnn;
    ann["country_code"] = "49";
    ann["password"] = kAnnPassword;
    ann["nick_name"] = "Ann";
    Json::Value scenario;
    scenario["accounts"].append(ann);
    // The account must exist before Login asks for it.
    accounttest::cloud().loadScenario(scenario);
    if (RequestManage::getInstance()->Login("49", "eu", "DE", kAnn, kAnnPassword) != "0")
        return std::string();
    AccountInfo_t info;
    RequestManage::getInstance()->GetAccountInfo(info);
    return info.token.toStdString();
}

Json::Value accountRequests(const std::string& path)
{
    return accounttest::cloud().requests("account", path);
}

std::string header(const Json::Value& request, const std::string& name)
{
    // Headers are name and value pairs; other shapes are skipped and the first match wins.
    for (const Json::Value& h : request["headers"]) {
        if (h.isArray() && h.size() == 2 && lower(h[0].asString()) == lower(name))
            return h[1].asString();
    }
    return std::string();
}

}  // namespace personaltest
