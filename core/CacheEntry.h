#pragma once
// One cached attribute value of a node: the last value written in simulation and whether it still
// holds. Reads answer from the entry only while it is valid; invalidation keeps the value.

class CCacheEntryBase {
public:
    CCacheEntryBase() = default;
    CCacheEntryBase(const CCacheEntryBase&) = delete;
    CCacheEntryBase& operator=(const CCacheEntryBase&) = delete;

    // Returns whether the entry was valid before the call.
    virtual bool Invalidate() {
        const bool wasValid = IsValid();
        m_valid = false;
        return wasValid;
    }
    virtual void SetValid() { m_valid = true; }
    virtual bool IsValid() { return m_valid; }
    virtual ~CCacheEntryBase() = default;

private:
    bool m_valid = false;
};

template <class T>
class CCacheEntry : public CCacheEntryBase {
public:
    // Leaves value alone unless the entry is valid.
    bool TryGetValue(T& value) {
        if (!IsValid()) return false;
        value = m_value;
        return true;
    }
    void Store(T value) {
        m_value = value;
        SetValid();
    }

private:
    T m_value{};
};
