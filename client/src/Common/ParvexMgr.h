#pragma once

// The process-wide holder of the one cloud API client through which every cloud API request
// of the client is sent. getInstance and getClient may be called from any thread; the
// client is created once, on first use, and lives until the process ends.

#include <QJsonObject>

#include "parvex/IotRecords.h"

class IParvex;

class ParvexMgr final {
public:
    static ParvexMgr* getInstance();
    IParvex* getClient() const { return m_client; }

    ParvexMgr(const ParvexMgr&) = delete;
    ParvexMgr& operator=(const ParvexMgr&) = delete;

private:
    ParvexMgr();
    ~ParvexMgr() = delete;

    IParvex* const m_client;
};

// A request to the current region's API gateway with `params` as its JSON parameters and a
// fresh id from `client`, ready to post.
IotRequest makeGatewayRequest(IParvex* client, const char* path, const char* apiVer, const QJsonObject& params);
