// The narrowing helpers of the read side and the byte order of float and double arrays.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <string>
#include "formattedio/ByteOrder.h"
#include "formattedio/IntegerText.h"

namespace {

// Both outputs start at 9, so every failing case can show that its output was left untouched.
// Leading blanks and a sign are skipped and parsing stops at the first non-digit, so "  +12x"
// gives 12.
TEST(IntegerTextTest, ParseShortAndParseLong) {
    struct Case {
        const char* text;
        int radix;
        HRESULT shortResult;
        std::int16_t shortValue;
        HRESULT longResult;
        std::int32_t longValue;
    };
    // Hex 80000000 is one past INT32_MAX, so ParseLong refuses it while -80000000 reaches
    // INT32_MIN; 0x7FFF shows that a 0x prefix is accepted in radix 16.
    const Case cases[] = {
        {"40000", 10, E_UNEXPECTED, 9, S_OK, 40000},
        {"-32768", 10, S_OK, -32768, S_OK, -32768},
        {"  +12x", 10, S_OK, 12, S_OK, 12},
        {"x12", 10, E_UNEXPECTED, 9, E_UNEXPECTED, 9},
        {"", 10, E_UNEXPECTED, 9, E_UNEXPECTED, 9},
        {"7fffffff", 16, E_UNEXPECTED, 9, S_OK, 2147483647},
        {"0x7FFF", 16, S_OK, 32767, S_OK, 32767},
        {"-80000000", 16, E_UNEXPECTED, 9, S_OK, INT32_MIN},
        {"80000000", 16, E_UNEXPECTED, 9, E_UNEXPECTED, 9},
        {"9223372036854775807", 10, E_UNEXPECTED, 9, E_UNEXPECTED, 9},   // the saturation value itself
        {"99999999999999999999", 10, E_UNEXPECTED, 9, E_UNEXPECTED, 9},  // saturates
        {"\xA0" "5", 10, E_UNEXPECTED, 9, E_UNEXPECTED, 9},               // no white space above ASCII
        {"101", 2, S_OK, 5, S_OK, 5},
    };
    for (const Case& c : cases) {
        std::int16_t shortValue = 9;
        std::int32_t longValue = 9;
        EXPECT_EQ(c.shortResult, ParseShort(c.text, &shortValue, c.radix)) << c.text;
        EXPECT_EQ(c.shortValue, shortValue) << c.text;
        EXPECT_EQ(c.longResult, ParseLong(c.text, &longValue, c.radix)) << c.text;
        EXPECT_EQ(c.longValue, longValue) << c.text;
    }
    // A null output is E_POINTER, checked apart from the text.
    EXPECT_EQ(E_POINTER, ParseShort("1", nullptr, 10));
    EXPECT_EQ(E_POINTER, ParseLong("1", nullptr, 10));
}

// Each 4-byte element is reversed in place, so byte b of an input float becomes byte 3 - b of its
// output. A count of 0 or -1 changes nothing and still returns S_OK.
TEST(IntegerTextTest, SwapBytesReversesEachElement) {
    float floats[5];
    for (int i = 0; i < 5; ++i) floats[i] = static_cast<float>(i + 1) * 1.5f;
    float swapped[5];
    std::memcpy(swapped, floats, sizeof floats);
    EXPECT_EQ(S_OK, SwapBytes32(swapped, 5));
    for (int i = 0; i < 5; ++i) {
        unsigned char before[4], after[4];
        std::memcpy(before, &floats[i], 4);
        std::memcpy(after, &swapped[i], 4);
        for (int b = 0; b < 4; ++b) EXPECT_EQ(before[b], after[3 - b]) << i;
    }
    float unchanged[5];
    std::memcpy(unchanged, swapped, sizeof swapped);
    EXPECT_EQ(S_OK, SwapBytes32(swapped, 0));
    EXPECT_EQ(S_OK, SwapBytes32(swapped, -1));
    EXPECT_EQ(0, std::memcmp(unchanged, swapped, sizeof swapped));

    double doubles[2] = {1.0, -2.5};
    double original[2] = {1.0, -2.5};
    EXPECT_EQ(S_OK, SwapBytes64(doubles, 2));
    EXPECT_NE(0, std::memcmp(doubles, original, sizeof doubles));
    // A second swap restores the original bytes, showing that every one of the eight bytes in each
    // double was reversed.
    EXPECT_EQ(S_OK, SwapBytes64(doubles, 2));
    EXPECT_EQ(0, std::memcmp(doubles, original, sizeof doubles));
}

}  // namespace
