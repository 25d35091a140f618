#include "DevicesCloud.h"

#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QUrlQuery>


#include "AccountInfoModel.h"
#include "RequestManage.h"
#include "TempHome.h"
#include "brivel/IPlatform.h"
#include "harnet/IotAsyncManager.h"
#include "tavrin/TavrinImpl.h"

namespace devicestest {

const Account kAnn{"ann@example.com", "Ann#pass-2024", "acc-ann"};
const Account kBob{"bob@example.com", "Bob#pass-2024", "acc-bob"};
const Account kCarl{"carl@example.com", "Carl#pass-2024", "acc-carl"};

namespace {

class SignInWaiter final : public ITavrinCallback {
public:
    void onSuccess(const std::string&) override { finish(true); }
    void onFailure(const std::string&, int, const std::string&, const std::string&) override { finish(false); }
    bool wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_done.wait_for(lock, std::chrono::seconds(10), [this] { return m_finished; }) && m_ok;
    }

private:
    void finish(bool ok)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_ok = ok;
        m_done.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_ok = false;
};

struct Shared {
    std::unique_ptr<testsupport::TempHome> home;
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<testsupport::TestCloud> cloud;
};

Shared* g_shared = nullptr;
int g_argc = 1;
char g_arg0[] = "devices";
char* g_argv[] = {g_arg0, nullptr};

}  // namespace

bool startSession(const std::string& scenarioPath, std::string* error)
{
    g_shared = new Shared;
    g_shared->home = std::make_unique<testsupport::TempHome>();
    g_shared->app = std::make_unique<QCoreApplication>(g_argc, g_argv);
    g_shared->cloud = testsupport::TestCloud::start(error);
    if (!g_shared->cloud)
        return false;
    Json::Value scenario;
    std::ifstream in(scenarioPath);
    if (!(in >> scenario)) {
        *error = "cannot read " + scenarioPath;
        return false;
    }
    g_shared->cloud->loadScenario(scenario);
    g_shared->cloud->useAsDeployment();
    getSharedPlatformImpl()->setAppKey(g_shared->cloud->secret("sdk_app_key"));
    getSharedPlatformImpl()->setAppSecret(g_shared->cloud->secret("sdk_app_secret"));
    IotAsyncManager::getInstance()->init();
    return true;
}

testsupport::TestCloud& cloud()
{
    return *g_shared->cloud;
}

bool signIn(const Account& account, std::string* error)
{
    RequestManage* rm = RequestManage::getInstance();
    const std::string code = rm->Login("49", "eu", "DE", account.account, account.password);
    if (code != "0") {
        *error = "account server sign-in answered " + code;
        return false;
    }
    AccountInfo_t info;
    if (rm->GetAccountInfo(info) != 0) {
        *error = "no account record";
        return false;
    }
    AccountInfoModel::getInstance()->SetAccountInfo(info);
    if (TavrinImpl::getInstance()->isLoggedIn()) {
        TavrinImpl::getInstance()->logout();
        waitUntil([] { return !TavrinImpl::getInstance()->isLoggedIn(); }, 5000);
    }
    // Never freed: after a time-out the service may still call it.
    auto* waiter = new SignInWaiter();
    TavrinImpl::getInstance()->loginByAuthCode(rm->GetAuthCode(), waiter);
    if (!waiter->wait()) {
        *error = "account service sign-in failed";
        return false;
    }
    return true;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

Json::Value requests(const std::string& listener, const std::string& path)
{
    Json::Value out(Json::arrayValue);
    for (Json::Value entry : cloud().requests(listener, path)) {
        Json::Value body;
        if (Json::Reader().parse(entry["body"].asString(), body))
            entry["json"] = body;
        const QUrlQuery query(QString::fromStdString(entry["query"].asString()));
        for (const auto& item : query.queryItems(QUrl::FullyDecoded))
            entry["params"][item.first.toStdString()] = item.second.toStdString();
        out.append(entry);
    }
    return out;
}

}  // namespace devicestest
