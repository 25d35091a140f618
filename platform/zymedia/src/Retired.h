#pragma once

#include <mutex>
#include <vector>

namespace zymedia {

// Takes out of a list of stopped sessions those that may be joined now: finished ones (or
// all with all set), never one whose thread is the caller's. The caller joins them outside
// the lock, since their last callbacks may call back into the owner.
template <class Pointer>
std::vector<Pointer> takeJoinable(std::mutex& mutex, std::vector<Pointer>& retired, bool all)
{
    std::vector<Pointer> done;
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = retired.begin(); it != retired.end();) {
        if (!(*it)->ownsThisThread() && (all || (*it)->finished())) {
            done.push_back(std::move(*it));
            it = retired.erase(it);
        } else {
            ++it;
        }
    }
    return done;
}

}  // namespace zymedia
