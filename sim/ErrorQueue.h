#pragma once
// The instrument's error queue: first in, first out, with the standard overflow rule.
#include <cstddef>
#include <deque>
#include <vector>
#include "ScpiError.h"

namespace qvsim {

class ErrorQueue {
public:
    static constexpr std::size_t kCapacity = 20;

    // Appends the error. On a full queue the newest entry becomes "Queue overflow" and the error is
    // lost; returns true when that replacement happened.
    bool Push(const ScpiError& error);
    // The oldest error, removed; "No error" when the queue is empty.
    ScpiError Pop();
    void Clear();
    std::vector<ScpiError> Entries() const;

private:
    std::deque<ScpiError> m_entries;
};

}  // namespace qvsim
