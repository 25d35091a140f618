/*
 * Runs queued tasks on a fixed set of worker threads that share one queue, mutex and condition
 * variable in State. Tasks are taken in the order they were queued, but with several workers they
 * may overlap and finish in another order.
 */
#include "harnet/ThreadPool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace ctpl {

struct thread_pool::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void(int)>> queue;
    std::vector<std::thread> threads;
    bool stopping = false;
};

thread_pool::thread_pool(int threads) : m_state(new State) {
    // Zero or a negative count becomes one worker; with none, queued tasks would never run.
    if (threads < 1) threads = 1;
    for (int index = 0; index < threads; ++index) {
        m_state->threads.emplace_back([state = m_state.get(), index] {
            for (;;) {
                std::function<void(int)> task;
                {
                    std::unique_lock<std::mutex> lock(state->mutex);
                    state->wake.wait(lock, [state] { return state->stopping || !state->queue.empty(); });
                    // Reached with an empty queue only when stopping, so tasks already queued
                    // still run before the workers leave.
                    if (state->queue.empty()) return;
                    task = std::move(state->queue.front());
                    state->queue.pop_front();
                }
                // Runs unlocked so other workers can take tasks meanwhile.
                task(index);
            }
        });
    }
}

thread_pool::~thread_pool() {
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_all();
    for (std::thread& thread : m_state->threads) {
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();
        } else {
            thread.join();
        }
    }
}

int thread_pool::size() const { return static_cast<int>(m_state->threads.size()); }

void thread_pool::enqueue(std::function<void(int)> task) {
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->queue.push_back(std::move(task));
    }
    m_state->wake.notify_one();
}

}  // namespace ctpl
