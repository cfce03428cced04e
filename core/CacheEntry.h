#pragma once
// One cached attribute value of a node: the last value written in simulation and whether it still
// holds. Reads answer from the entry only while it is valid; invalidation keeps the value.

class CCacheEntryBase {
public:
    // type tells the value type apart, so that a lookup checks it by one comparison.
    explicit CCacheEntryBase(const void* type) noexcept : m_type(type) {}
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

    bool HoldsType(const void* type) const noexcept { return m_type == type; }

private:
    const void* m_type;
    bool m_valid = false;
};

template <class T>
class CCacheEntry : public CCacheEntryBase {
public:
    CCacheEntry() noexcept : CCacheEntryBase(Type()) {}

    // One address per value type.
    static const void* Type() noexcept {
        static const char type = 0;
        return &type;
    }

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
