#pragma once
// The lock of a channel's links to its driver. It is held only for the few instructions that read
// or change a link, on every member call of the channel, so it is one atomic exchange to take and
// a plain store to give back; a thread that finds it taken lets others run until it is free.
#include <windows.h>
#include <atomic>

class CLinkLock {
public:
    CLinkLock() noexcept = default;
    CLinkLock(const CLinkLock&) = delete;
    CLinkLock& operator=(const CLinkLock&) = delete;

    void lock() noexcept {
        while (m_taken.exchange(true, std::memory_order_acquire)) {
            while (m_taken.load(std::memory_order_relaxed)) ::SwitchToThread();
        }
    }
    void unlock() noexcept { m_taken.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_taken{false};
};
