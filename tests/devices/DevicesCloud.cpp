/*
 * Holds one process-wide session and lets the test programs steer and inspect it through free
 * functions. startSession runs once and first: it starts the cloud, loads the scenario, points the
 * program at that cloud and only then gives the SDK its key and secret. cloud() dereferences the
 * shared session without a check, so signIn, requests and the answer scripts depend on that start
 * having succeeded. The scripts change how the cloud answers later requests, and requests reads
 * back what it logged.
 */
#include "DevicesCloud.h"

#include <fstream>
#include <memory>

#include <QCoreApplication>
#include <QUrlQuery>

#include "AccountInfoModel.h"
#include "NetworkHandler.h"
#include "RequestManage.h"
#include "SignInWaiter.h"
#include "TempHome.h"
#include "brivel/IPlatform.h"
#include "harnet/IotAsyncManager.h"
#include "tavrin/TavrinImpl.h"

namespace devicestest {

const Account kAnn{"ann@example.com", "Ann#pass-2024", "acc-ann"};
const Account kBob{"bob@example.com", "Bob#pass-2024", "acc-bob"};
const Account kCarl{"carl@example.com", "Carl#pass-2024", "acc-carl"};

namespace {

struct Shared {
    std::unique_ptr<testsupport::TempHome> home;
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<testsupport::TestCloud> cloud;
};

// A plain pointer that nothing here deletes, so no static destructor takes the cloud or the
// application object away at exit.
Shared* g_shared = nullptr;
// QCoreApplication keeps a reference to argc and the argv pointer, so both need static storage.
int g_argc = 1;
char g_arg0[] = "devices";
char* g_argv[] = {g_arg0, nullptr};

}  // namespace

bool startSession(const std::string& scenarioPath, std::string* error)
{
    g_shared = new Shared;
    // A widget program brings its own home and application.
    if (QCoreApplication::instance() == nullptr) {
        g_shared->home = std::make_unique<testsupport::TempHome>();
        g_shared->app = std::make_unique<QCoreApplication>(g_argc, g_argv);
    }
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
    // Key and secret are asked of the running cloud, and are in place before the transfer loop is
    // started.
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
    // A session left by an earlier sign-in is ended first. The logout is polled for at most 5 s,
    // and the new login follows either way.
    if (TavrinImpl::getInstance()->isLoggedIn()) {
        TavrinImpl::getInstance()->logout();
        waitUntil([] { return !TavrinImpl::getInstance()->isLoggedIn(); }, 5000);
    }
    // Never freed: after a time-out the service may still call it.
    auto* waiter = new testsupport::SignInWaiter();
    TavrinImpl::getInstance()->loginByAuthCode(rm->GetAuthCode(), waiter);
    if (!waiter->wait() || waiter->code() != 0) {
        *error = "account service sign-in failed";
        return false;
    }
    return true;
}

Json::Value requests(const std::string& listener, const std::string& path)
{
    Json::Value out(Json::arrayValue);
    for (Json::Value entry : cloud().requests(listener, path)) {
        Json::Value body;
        // A body that is not JSON leaves the entry without "json"; the raw "body" text stays.
        if (Json::Reader().parse(entry["body"].asString(), body))
            entry["json"] = body;
        const QUrlQuery query(QString::fromStdString(entry["query"].asString()));
        // Names and values are percent-decoded. A name that occurs twice keeps its last value.
        for (const auto& item : query.queryItems(QUrl::FullyDecoded))
            entry["params"][item.first.toStdString()] = item.second.toStdString();
        out.append(entry);
    }
    return out;
}

void delayAnswers(const char* listener, const char* path, int delayMs, int times)
{
    Json::Value slow;
    slow["listener"] = listener;
    slow["path"] = path;
    slow["action"] = "pass";
    slow["delay_ms"] = delayMs;
    slow["times"] = times;
    cloud().script(slow);
}

void refuseGateway(const char* path, int code, int times)
{
    // Refusals go through the gateway's own control path, not through script() as the delays and
    // HTTP failures do.
    Json::Value refusal;
    refusal["path"] = path;
    refusal["code"] = code;
    refusal["message"] = "refused by the test";
    refusal["times"] = times;
    cloud().control("/control/gateway/answer", refusal);
}

void failHttp(const char* listener, const char* path, int status, int times)
{
    Json::Value broken;
    broken["listener"] = listener;
    broken["path"] = path;
    broken["action"] = "respond";
    broken["status"] = status;
    broken["body"] = "failed by the test";
    broken["times"] = times;
    cloud().script(broken);
}

bool waitUntilAnswered(const QObject& controller, int timeoutMs)
{
    // The handlers are collected once, so one created during the wait is not watched. With no
    // handlers the condition holds at once.
    const QList<NetworkHandler*> handlers = controller.findChildren<NetworkHandler*>();
    return waitUntil(
        [&] {
            for (const NetworkHandler* handler : handlers)
                if (handler->pendingCount() > 0)
                    return false;
            return true;
        },
        timeoutMs);
}

}  // namespace devicestest
