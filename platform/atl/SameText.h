#pragma once
// Whether two texts are the same, compared a word at a time here rather than by the C runtime's
// memcmp, which goes byte by byte on some runtimes; map and cache lookups compare a key each time.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace atl {

inline bool SameText(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    const char* left = a.data();
    const char* right = b.data();
    std::size_t rest = a.size();
    for (; rest >= sizeof(std::uint64_t); rest -= sizeof(std::uint64_t)) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, left, sizeof x);
        std::memcpy(&y, right, sizeof y);
        if (x != y) return false;
        left += sizeof x;
        right += sizeof y;
    }
    for (; rest > 0; --rest)
        if (*left++ != *right++) return false;
    return true;
}

}  // namespace atl
