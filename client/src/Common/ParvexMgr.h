#pragma once

// The process-wide holder of the one cloud API client through which every cloud API request
// of the client is sent. getInstance and getClient may be called from any thread; the
// client is made on first use. CloseClient ends it when a composition ends: requests
// still pending complete with a failure inside that call, and no answer arrives later, so
// nothing reaches a model once the static destructors run. A later getClient makes a new
// client.

#include <mutex>

#include <QJsonObject>

#include "parvex/IotRecords.h"

class IParvex;

class ParvexMgr final {
public:
    static ParvexMgr* getInstance();
    IParvex* getClient();
    // Only when nothing posts any more: the pointers handed out become invalid.
    void CloseClient();

    ParvexMgr(const ParvexMgr&) = delete;
    ParvexMgr& operator=(const ParvexMgr&) = delete;

private:
    ParvexMgr() = default;
    ~ParvexMgr() = delete;

    std::mutex m_mutex;  // guards m_client
    IParvex* m_client = nullptr;
};

// A request to the current region's API gateway with `params` as its JSON parameters and a
// fresh id from `client`, ready to post.
IotRequest makeGatewayRequest(IParvex* client, const char* path, const char* apiVer, const QJsonObject& params);
