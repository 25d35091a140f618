#include "ParvexMgr.h"

#include <mutex>
#include <utility>

#include <QJsonDocument>

#include "parvex/IParvex.h"

namespace {

// Constant-initialised, so it is usable from any thread before main and after exit begins.
std::mutex g_mutex;
// Never destroyed: requests may still complete on the SDK's threads while the process ends.
ParvexMgr* g_instance = nullptr;

}  // namespace

ParvexMgr* ParvexMgr::getInstance()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_instance == nullptr)
        g_instance = new ParvexMgr();
    return g_instance;
}

IParvex* ParvexMgr::getClient()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_client == nullptr)
        m_client = createParvex();
    return m_client;
}

void ParvexMgr::CloseClient()
{
    IParvex* client = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::swap(client, m_client);
    }
    // Outside the lock: the failures of pending requests run inside this call.
    destroyParvex(&client);
}

IotRequest makeGatewayRequest(IParvex* client, const char* path, const char* apiVer, const QJsonObject& params)
{
    IotRequest request;
    request.path = path;
    request.apiVer = apiVer;
    request.json_param = QJsonDocument(params).toJson(QJsonDocument::Compact).toStdString();
    request.id = client->newRequestId();
    return request;
}
