/*
 * Starts the SDK from the deployment settings and turns the account service's callbacks into one
 * login signal per attempt. SetAuthCode resets the attempt state, starts the login and then learns
 * its request id; onSuccess and onFailure pass their id to answer(), which compares it with the
 * pending one. An answer that arrives before the id is known is parked and settled by SetAuthCode
 * itself. The attempt state is shared between the threads under m_mutex.
 */
#include "ITavrinManage.h"

#include <QDateTime>

#include <glog/logging.h>

#include "Common/AppPaths.h"
#include "brivel/ZorbLog.h"
#include "deployment/Deployment.h"
#include "sennox/ISennox.h"

namespace {

SennoxInitConfig sdkConfig()
{
    const auto settings = deployment::current();
    SennoxInitConfig config;
    config.regionType = 1;
    config.debug = false;
    config.env = 0;
    config.appKey = settings->string("sdk.app_key");
    config.appSecret = settings->string("sdk.app_secret");
    return config;
}

}  // namespace

ITavrinManage::ITavrinManage(ITavrin* service, QObject* parent)
    : QObject(parent), m_service(service != nullptr ? service : getSharedTavrin())
{
    getSharedSennox()->init(sdkConfig());
    m_service->init(this);

    // The folder is not created: without it no file is left behind.
    m_logFile.setFileName(AppPaths::DataFolder() + QStringLiteral("/Log") + QStringLiteral("/app_")
                          + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"))
                          + QStringLiteral(".log"));
    m_logFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);

    // From now on the SDK libraries log errors only.
    SetZyLogLevel(ZY_LOG_ERROR);
}

ITavrinManage::~ITavrinManage() = default;

void ITavrinManage::SetAuthCode(QString sAuthCode)
{
    LOG(INFO) << " ITavrinManage::SetAuthCode(QString authcode)" << "authcode.toStdString()";
    {
        // From here until the id is stored, answer() parks whatever arrives, so a late answer to
        // an earlier attempt cannot be taken for this one.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sPendingRequestId.clear();
        m_bIdUnknown = true;
        m_earlyAnswers.clear();
        m_bAnswered = false;
    }
    // Called without the lock: a callback may come in before this returns, and answer() takes the
    // same non-recursive mutex.
    const std::string requestId = m_service->loginByAuthCode(sAuthCode.toUtf8().toStdString(), this);
    bool early = false;
    bool earlyOk = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sPendingRequestId = requestId;
        m_bIdUnknown = false;
        // If the service answers "B" while loginByAuthCode is still running and the call then
        // returns "B", the parked result is used here. Setting m_bAnswered makes answer() ignore a
        // repeat for "B".
        auto found = m_earlyAnswers.find(requestId);
        if (found != m_earlyAnswers.end()) {
            early = true;
            earlyOk = found->second;
            m_bAnswered = true;
        }
        // What remains belongs to other request ids and is dropped.
        m_earlyAnswers.clear();
    }
    // This emit runs on the thread that called SetAuthCode, unlike the one in answer().
    if (early)
        emit sig_LoginCB(earlyOk);
}

void ITavrinManage::answer(const std::string& requestId, bool ok)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bIdUnknown) {
            // The first answer for an id counts; a repeat changes nothing.
            m_earlyAnswers.emplace(requestId, ok);
            return;
        }
        if (requestId != m_sPendingRequestId || m_bAnswered)
            return;
        m_bAnswered = true;
    }
    // Emitted after the lock is released, so a directly connected slot may call SetAuthCode
    // without deadlock.
    emit sig_LoginCB(ok);
}

void ITavrinManage::onInitSuccess()
{
}

void ITavrinManage::onInitNotice(int, const std::string&)
{
}

void ITavrinManage::onInitFailure(int, const std::string&, const std::string&)
{
}

void ITavrinManage::onSuccess(const std::string& requestId)
{
    LOG(INFO) << "ITavrinManage::onSuccess!, requestId: " << requestId;
    answer(requestId, true);
}

void ITavrinManage::onFailure(const std::string& requestId, int code, const std::string& err,
                              const std::string& localizedMessage)
{
    LOG(ERROR) << "ITavrinManage::onFailure!, requestId: " << requestId << ", code: " << code << " err" << err
               << " localizedMessage" << localizedMessage;
    // A failed request of another kind also comes through here; answer() drops it when its id is
    // not the pending one.
    answer(requestId, false);
}

// Only logs: user information does not settle a login attempt, so answer() is not called.
void ITavrinManage::onSuccess(const std::string&, const ZyUserInfo& userInfo)
{
    LOG(INFO) << "ITavrinManage::onSuccess of UserInfo";
    LOG(INFO) << "userInfo: "
              << QString::asprintf("ZyUserInfo: phone=%s\n loginId=%s\n loginName=%s\n identityId=%s\n",
                                   userInfo.phone.c_str(), userInfo.loginId.c_str(), userInfo.loginName.c_str(),
                                   userInfo.identityId.c_str())
                     .toStdString();
}
