#pragma once

#include <glog/logging.h>

// One process-wide instance of T, created on first use and destroyed at exit in the
// reverse order of creation. Creation is thread-safe (a function-local static: a first
// call from several threads at once constructs once and all get the same object);
// T makes its constructor reachable by befriending SingletonTemplate<T>.
template <typename T>
class SingletonTemplate {
public:
    static T* getInstance()
    {
        static T instance;
        return &instance;
    }

    SingletonTemplate(const SingletonTemplate&) = delete;
    SingletonTemplate& operator=(const SingletonTemplate&) = delete;

protected:
    SingletonTemplate() = default;
    virtual ~SingletonTemplate() { LOG(INFO) << "~SingletonTemplate()"; }
};
