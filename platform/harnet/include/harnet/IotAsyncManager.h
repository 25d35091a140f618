#pragma once

#include <memory>

#include "harnet/HarnetExport.h"

namespace ctpl {
class thread_pool;
}
class AsyncHttpRequestManage;

// The framework's asynchronous manager: the SDK worker pool and the HTTP transfer registry.
// The pool exists from the first getInstance (so start-up work can be pushed before init);
// init starts the registry's loop. All functions may be called from any thread.
class HARNET_API IotAsyncManager final {
public:
    static IotAsyncManager* getInstance();

    void init();
    void deInit();
    bool isInited() const;

    ctpl::thread_pool* getWorker();
    AsyncHttpRequestManage* getAsyncHttpRequestManage();

    ~IotAsyncManager();
    IotAsyncManager(const IotAsyncManager&) = delete;
    IotAsyncManager& operator=(const IotAsyncManager&) = delete;

private:
    IotAsyncManager();
    struct State;
    std::unique_ptr<State> m_state;
};
