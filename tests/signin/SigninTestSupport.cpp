/*
 * Scripts the private test cloud, waits, and records what a BL_Login signals, for the sign-in
 * tests. A test typically attaches a LoginSignals to its login object, scripts an answer, calls a
 * slot and waits for a recorded text. The signals come through queued connections, so they appear
 * in the record only once the recorder's thread handles events.
 */
#include "SigninTestSupport.h"

#include <sstream>

#include <QThreadPool>

#include "LogCapture.h"
#include "AccountTestSupport.h"
#include "BL/BL_Login.h"
#include "QtWait.h"

namespace signintest {

void settle(int ms)
{
    // The condition is never met, so the full time passes and the result says nothing.
    testsupport::waitUntil([] { return false; }, ms);
}

PoolDrain::~PoolDrain()
{
    // No time limit is given, so this blocks until the last job ends. It handles no events:
    // signals the jobs queued for this thread still need a settle or waitFor afterwards.
    QThreadPool::globalInstance()->waitForDone();
}

Json::Value parseJson(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    Json::parseFromStream(builder, in, &value, &errors);
    return value;
}

LoginSignals::LoginSignals(BL_Login* login)
{
    // Queued with the recorder as context, the slots run in the recorder's own thread even for a
    // signal emitted from a pool job, so the record needs no lock.
    const auto q = Qt::QueuedConnection;
    auto plain = [this, login, q](auto signal, const char* name) {
        connect(login, signal, this, [this, name]() { add(QString::fromLatin1(name)); }, q);
    };
    // An empty argument keeps its brackets: sig_ShowHeadPortrait with an empty string is recorded
    // as sig_ShowHeadPortrait().
    auto text = [this, login, q](auto signal, const char* name) {
        connect(login, signal, this, [this, name](QString value) { add(QStringLiteral("%1(%2)").arg(name, value)); }, q);
    };
    plain(&BL_Login::sig_NoVersionUpgrade, "sig_NoVersionUpgrade");
    plain(&BL_Login::sig_Logging, "sig_Logging");
    plain(&BL_Login::sig_PwdWrong, "sig_PwdWrong");
    plain(&BL_Login::sig_Unregistered, "sig_Unregistered");
    plain(&BL_Login::sig_EnterVerifyCodeError, "sig_EnterVerifyCodeError");
    plain(&BL_Login::sig_VerifyCodeExpired, "sig_VerifyCodeExpired");
    plain(&BL_Login::sig_LoginErrorResp, "sig_LoginErrorResp");
    plain(&BL_Login::sig_beStopServering, "sig_beStopServering");
    plain(&BL_Login::sig_ForceLogout, "sig_ForceLogout");
    text(&BL_Login::sig_RequestVerifyCodeSuccess, "sig_RequestVerifyCodeSuccess");
    text(&BL_Login::sig_RequestCodeTooOften, "sig_RequestCodeTooOften");
    text(&BL_Login::sig_RequestCodeOvermuch, "sig_RequestCodeOvermuch");
    text(&BL_Login::sig_ReqServerError, "sig_ReqServerError");
    text(&BL_Login::sig_DownloadAvatar, "sig_DownloadAvatar");
    text(&BL_Login::sig_ShowHeadPortrait, "sig_ShowHeadPortrait");
    connect(login, &BL_Login::sig_AuthCode, this,
            [this](QString code) {
                lastAuthCode = code;
                testsupport::forbid(code.toStdString());
                add(code.isEmpty() ? QStringLiteral("sig_AuthCode()") : QStringLiteral("sig_AuthCode(<code>)"));
            },
            q);
    connect(login, &BL_Login::sig_GetAccountInfoResp, this,
            [this](int code) { add(QStringLiteral("sig_GetAccountInfoResp(%1)").arg(code)); }, q);
    connect(login, &BL_Login::sig_RefreshUserInfo, this,
            [this](bool fresh) { add(QStringLiteral("sig_RefreshUserInfo(%1)").arg(fresh)); }, q);
    connect(login, &BL_Login::sig_GetUserInfoSuccess, this,
            [this](AccountInfo_t info) { add(QStringLiteral("sig_GetUserInfoSuccess(%1)").arg(info.nick_name)); }, q);
    connect(login, &BL_Login::sig_VersionUpgradeInfo, this,
            [this](bool enable, bool force, QString version, QString description, QString url) {
                // The flags come out as 1 or 0. One arg call fills in all three texts, so a
                // percent marker inside the version or description is not replaced by a later
                // text.
                add(QStringLiteral("sig_VersionUpgradeInfo(%1,%2,%3,%4,%5)")
                        .arg(enable)
                        .arg(force)
                        .arg(version, description, url));
            },
            q);
    connect(login, &BL_Login::sig_StopServeInfo, this, [this]() { add(QStringLiteral("sig_StopServeInfo")); }, q);
    connect(login, &BL_Login::sig_LoginLast, this,
            [this](LoggedInfo_t logged, AreaInfo_t area) {
                add(QStringLiteral("sig_LoginLast(%1,%2,%3,%4)").arg(logged.sAccount).arg(area.code).arg(area.region, area.en));
            },
            q);
    connect(login, &BL_Login::sig_LoginNext, this,
            [this](AreaInfo_t area) { add(QStringLiteral("sig_LoginNext(%1,%2)").arg(area.code).arg(area.region)); }, q);
}

// Compares by prefix: sig_AuthCode matches with or without a code, sig_AuthCode(< only a non-empty
// one.
bool LoginSignals::has(const QString& prefix) const
{
    for (const QString& name : names)
        if (name.startsWith(prefix))
            return true;
    return false;
}

// A signal recorded earlier satisfies this at once, so clear the record before waiting for a
// second one of the same name.
bool LoginSignals::waitFor(const QString& prefix, int ms)
{
    return testsupport::waitUntil([this, prefix] { return has(prefix); }, ms);
}

void script(const std::string& listener, const std::string& path, const Json::Value& fields)
{
    // The listener and path parameters replace any in the copied fields, while a given times is
    // kept. {"action": "hang"} alone becomes a script that hangs once.
    Json::Value s = fields;
    s["listener"] = listener;
    s["path"] = path;
    if (!s.isMember("times"))
        s["times"] = 1;
    accounttest::cloud().script(s);
}

int requestCount(const std::string& listener, const std::string& path)
{
    return static_cast<int>(accounttest::cloud().requests(listener, path).size());
}

}  // namespace signintest
