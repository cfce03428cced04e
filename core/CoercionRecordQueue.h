#pragma once
// The driver's coercion records, oldest first, with the most the driver keeps. This driver adds
// no records of its own, so the queue only ever answers empty.
#include <deque>
#include <string>
#include <utility>

class CCoercionRecordQueue {
public:
    explicit CCoercionRecordQueue(long limit) noexcept : m_limit(limit) {}

    long GetLimit() const noexcept { return m_limit; }

    // Removes the oldest record into record; false when there is none.
    bool TakeOldest(std::string& record) {
        if (m_records.empty()) return false;
        record = std::move(m_records.front());
        m_records.pop_front();
        return true;
    }

private:
    long m_limit;
    std::deque<std::string> m_records;
};
