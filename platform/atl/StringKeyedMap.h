#pragma once
// Hash map from narrow string keys with a fixed layout, because callers depend on its walk order
// (option lists are applied in it): 17 buckets; h = h * 33 + c from 0 over the key's bytes taken
// as signed values, in unsigned 32-bit arithmetic; bucket h % 17; each bucket a chain with the most
// recently inserted key first. A walk goes bucket by bucket from bucket 0, each along its chain.
// Keys are compared exactly. Allocation failure raises std::bad_alloc.
#include <array>
#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include "SameText.h"

namespace atl {

inline constexpr unsigned StringKeyBucketCount = 17;

// The bucket of a key in every string-keyed map.
inline unsigned StringKeyBucket(std::string_view key) noexcept {
    std::uint32_t h = 0;
    for (char c : key) h = h * 33u + static_cast<std::uint32_t>(static_cast<signed char>(c));
    return h % StringKeyBucketCount;
}

template <class Value>
class CStringKeyedMap {
public:
    static constexpr unsigned BucketCount = StringKeyBucketCount;

    static unsigned BucketOf(std::string_view key) noexcept { return StringKeyBucket(key); }

    // A new key goes to the head of its chain; an existing key gets the value in place.
    Value& SetAt(std::string_view key, Value value) {
        Chain& chain = m_buckets[BucketOf(key)];
        for (Pair& pair : chain) {
            if (SameText(pair.first, key)) {
                pair.second = std::move(value);
                return pair.second;
            }
        }
        chain.emplace_front(std::string(key), std::move(value));
        ++m_count;
        return chain.front().second;
    }

    bool Lookup(std::string_view key, Value& out) const {
        const Value* value = Find(key);
        if (!value) return false;
        out = *value;
        return true;
    }

    Value* Find(std::string_view key) noexcept { return FindIn(*this, key, BucketOf(key)); }
    const Value* Find(std::string_view key) const noexcept { return FindIn(*this, key, BucketOf(key)); }
    // The same, for a caller that looks one key up often and keeps its bucket, BucketOf(key).
    Value* Find(std::string_view key, unsigned bucket) noexcept { return FindIn(*this, key, bucket); }

    bool RemoveKey(std::string_view key) {
        Chain& chain = m_buckets[BucketOf(key)];
        for (auto before = chain.before_begin(), it = std::next(before); it != chain.end(); before = it++) {
            if (SameText(it->first, key)) {
                chain.erase_after(before);
                --m_count;
                return true;
            }
        }
        return false;
    }

    void RemoveAll() noexcept {
        for (Chain& chain : m_buckets) chain.clear();
        m_count = 0;
    }

    std::size_t GetCount() const noexcept { return m_count; }
    bool IsEmpty() const noexcept { return m_count == 0; }

    // Calls fn(const std::string& key, Value& value) in walk order while it returns true.
    // Returns false when fn ended the walk. fn must not add or remove keys.
    template <class Fn>
    bool ForEach(Fn&& fn) {
        return Walk(*this, fn);
    }
    template <class Fn>
    bool ForEach(Fn&& fn) const {
        return Walk(*this, fn);
    }

private:
    using Pair = std::pair<const std::string, Value>;
    using Chain = std::forward_list<Pair>;

    template <class Self>
    static auto FindIn(Self& self, std::string_view key, unsigned bucket) noexcept
        -> decltype(&self.m_buckets[0].front().second) {
        for (auto& pair : self.m_buckets[bucket]) {
            if (SameText(pair.first, key)) return &pair.second;
        }
        return nullptr;
    }

    template <class Self, class Fn>
    static bool Walk(Self& self, Fn& fn) {
        for (auto& chain : self.m_buckets) {
            for (auto& pair : chain) {
                if (!fn(pair.first, pair.second)) return false;
            }
        }
        return true;
    }

    std::array<Chain, BucketCount> m_buckets;
    std::size_t m_count = 0;
};

}  // namespace atl
