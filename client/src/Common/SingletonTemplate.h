#pragma once

// One process-wide instance of T, created on first use and destroyed at exit.
// Creation is thread-safe (a function-local static); T makes its constructor reachable
// by befriending SingletonTemplate<T>.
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
    ~SingletonTemplate() = default;
};
