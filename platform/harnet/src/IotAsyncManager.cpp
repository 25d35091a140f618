/*
 * Holds the worker pool and the transfer registry in one process-wide object. The pool exists as
 * soon as getInstance has built the state, while the registry accepts transfers only between init
 * and deInit.
 */
#include "harnet/IotAsyncManager.h"

#include <mutex>

#include "harnet/AsyncHttpRequestManage.h"
#include "harnet/ThreadPool.h"

namespace {
constexpr int kWorkerThreads = 4;
}

struct IotAsyncManager::State {
    mutable std::mutex mutex;
    bool inited = false;
    ctpl::thread_pool worker{kWorkerThreads};
    AsyncHttpRequestManage registry;
};

IotAsyncManager::IotAsyncManager() : m_state(new State) {}

IotAsyncManager::~IotAsyncManager() { deInit(); }

IotAsyncManager* IotAsyncManager::getInstance() {
    // Lives until the process ends: completions and pool tasks may still run during exit.
    static IotAsyncManager* const instance = new IotAsyncManager();
    return instance;
}

void IotAsyncManager::init() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->registry.init();
    // Asked of the registry because its init can fail and returns no result.
    m_state->inited = m_state->registry.isInited();
}

void IotAsyncManager::deInit() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->registry.deInit();
    m_state->inited = false;
}

bool IotAsyncManager::isInited() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->inited;
}

// Needs no lock: the pool is built with the state and its address never changes.
ctpl::thread_pool* IotAsyncManager::getWorker() { return &m_state->worker; }

AsyncHttpRequestManage* IotAsyncManager::getAsyncHttpRequestManage() { return &m_state->registry; }
