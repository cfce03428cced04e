#pragma once
// Byte order of binary elements: a big-endian instrument's elements reversed in place into this
// platform's little-endian memory.
#include <windows.h>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Reverses the bytes of each of the first count elements (of 1, 2, 4 or 8 bytes; 1 changes nothing).
template <class T>
void ReverseElementBytes(T* elements, std::size_t count) noexcept {
    if constexpr (std::is_integral_v<T> && sizeof(T) > 1) {
        // Integers are reversed as they stand, which the compiler turns into vector shuffles.
        using Bits = std::make_unsigned_t<T>;
        for (std::size_t i = 0; i < count; ++i) {
            const Bits bits = static_cast<Bits>(elements[i]);
            if constexpr (sizeof(T) == 2) elements[i] = static_cast<T>(__builtin_bswap16(bits));
            else if constexpr (sizeof(T) == 4) elements[i] = static_cast<T>(__builtin_bswap32(bits));
            else elements[i] = static_cast<T>(__builtin_bswap64(bits));
        }
    } else if constexpr (sizeof(T) == 2) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint16_t bits;
            std::memcpy(&bits, elements + i, 2);
            bits = __builtin_bswap16(bits);
            std::memcpy(elements + i, &bits, 2);
        }
    } else if constexpr (sizeof(T) == 4) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t bits;
            std::memcpy(&bits, elements + i, 4);
            bits = __builtin_bswap32(bits);
            std::memcpy(elements + i, &bits, 4);
        }
    } else if constexpr (sizeof(T) == 8) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint64_t bits;
            std::memcpy(&bits, elements + i, 8);
            bits = __builtin_bswap64(bits);
            std::memcpy(elements + i, &bits, 8);
        }
    }
}

// The float and double forms of the session's typed block reads; a count of 0 or less changes
// nothing. Always S_OK.
HRESULT SwapBytes32(float* values, long count);
HRESULT SwapBytes64(double* values, long count);
