#pragma once

#include <functional>
#include <future>
#include <memory>
#include <utility>

#include "harnet/HarnetExport.h"

namespace ctpl {

// The SDK worker pool. push(f, args...) runs f(threadIndex, args...) on a pool thread and
// returns a future of its result; dropping that future never blocks (unlike std::async).
// push may be called from any thread, including from a task of the pool.
class HARNET_API thread_pool final {
public:
    explicit thread_pool(int threads);
    // Runs the tasks already queued, then joins the threads.
    ~thread_pool();
    thread_pool(const thread_pool&) = delete;
    thread_pool& operator=(const thread_pool&) = delete;

    int size() const;

    template <typename F, typename... Args>
    auto push(F&& f, Args&&... args) -> std::future<decltype(f(0, args...))> {
        using Result = decltype(f(0, args...));
        auto task = std::make_shared<std::packaged_task<Result(int)>>(
            std::bind(std::forward<F>(f), std::placeholders::_1, std::forward<Args>(args)...));
        std::future<Result> future = task->get_future();
        enqueue([task](int index) { (*task)(index); });
        return future;
    }

private:
    void enqueue(std::function<void(int)> task);

    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace ctpl
