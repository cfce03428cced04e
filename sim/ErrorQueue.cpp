/*
 * A first-in, first-out queue of at most kCapacity errors that Pop drains from the front; once
 * full, it marks the last slot as an overflow only once.
 */
#include "ErrorQueue.h"

namespace qvsim {

bool ErrorQueue::Push(const ScpiError& error) {
    if (m_entries.size() < kCapacity) {
        m_entries.push_back(error);
        return false;
    }
    // The queue has already overflowed, so the new error is lost and false is returned; the caller
    // raises the overflow bit only once.
    if (m_entries.back() == kQueueOverflow) return false;
    m_entries.back() = kQueueOverflow;
    return true;
}

ScpiError ErrorQueue::Pop() {
    if (m_entries.empty()) return kNoError;
    ScpiError oldest = std::move(m_entries.front());
    m_entries.pop_front();
    return oldest;
}

void ErrorQueue::Clear() { m_entries.clear(); }

std::vector<ScpiError> ErrorQueue::Entries() const { return {m_entries.begin(), m_entries.end()}; }

}  // namespace qvsim
