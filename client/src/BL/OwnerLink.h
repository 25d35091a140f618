#pragma once

// What a controller shares with the completions of its cloud requests still in flight:
// whether the controller is still there. A completion holds the read side while it works
// with the controller; the controller's destructor leaves under the write side, so it
// outlives every completion that found it. Any thread.

#include <shared_mutex>

template <typename Owner>
class OwnerLink {
public:
    // The owner, held for reading as long as this lives; empty once the owner has left.
    class Held {
    public:
        explicit Held(OwnerLink& link) : m_lock(link.m_lock), m_owner(link.m_owner) {}
        explicit operator bool() const { return m_owner != nullptr; }
        Owner* operator->() const { return m_owner; }
        Owner& operator*() const { return *m_owner; }

    private:
        std::shared_lock<std::shared_mutex> m_lock;
        Owner* const m_owner;
    };

    explicit OwnerLink(Owner* owner) : m_owner(owner) {}
    OwnerLink(const OwnerLink&) = delete;
    OwnerLink& operator=(const OwnerLink&) = delete;

    Held hold() { return Held(*this); }
    // The owner's destructor: waits for the completions that work with it, then leaves.
    void leave()
    {
        std::unique_lock<std::shared_mutex> lock(m_lock);
        m_owner = nullptr;
    }

private:
    std::shared_mutex m_lock;
    Owner* m_owner;
};
