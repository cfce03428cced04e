/*
 * Checks FormatIeeeNumber, which renders one number under a %@ specifier, given the position of
 * the @, and appends the result to a string. After the @ comes a form: 1 rounds to an integer, 2
 * prints fixed point, 3 prints an exponent, and H, Q and B print the 32-bit value, or with I64 the
 * 64-bit value, as #H hex, #Q octal or #B binary. The cases fix rounding, widening, fill and
 * prefix placement, clamping of reals, long fields and error codes. FormatBinaryNumber is also
 * tried on its own.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <string>

#include "formattedio/NumberFormatting.h"

namespace {

struct FormCase {
    const char* specifier;
    NumberFormOperand value;
    std::string text;
};

NumberFormOperand Long(LONG value) { return MakeNumberFormOperand(value); }
NumberFormOperand Short(SHORT value) { return MakeNumberFormOperand(value); }
NumberFormOperand Byte(BYTE value) { return MakeNumberFormOperand(value); }
NumberFormOperand Int64(LONGLONG value) { return MakeNumberFormOperand(value); }
NumberFormOperand Float(float value) { return MakeNumberFormOperand(value); }
NumberFormOperand Double(double value) { return MakeNumberFormOperand(value); }

std::string Blanks(size_t count) { return std::string(count, ' '); }

// Finds the @ itself so each case passes its true position; every case must succeed on an empty
// string.
void ExpectForms(const FormCase* begin, const FormCase* end) {
    for (const FormCase* c = begin; c != end; ++c) {
        const std::string specifier = c->specifier;
        std::string text;
        EXPECT_EQ(FormatIeeeNumber(specifier, static_cast<int>(specifier.find('@')), c->value, text), S_OK)
            << specifier;
        EXPECT_EQ(text, c->text) << specifier;
    }
}

// Form 1 rounds halfway up, so -3.5 gives -3 and 2.5 gives 3. The H, Q and B forms print two's
// complement, so -3 is #HFFFFFFFD. The 0 flag puts its zeros between the prefix and the digits, so
// #H00000A fills a width of 8.
TEST(NumberFormattingTest, WorkedExamples) {
    const FormCase cases[] = {
        {"%@1d", Long(10), "10"},
        {"%@1ld", Long(-3), "-3"},
        {"%@1lf", Double(-3.5), "-3"},
        {"%@1lf", Double(2.5), "3"},
        {"%@1lf", Double(-3.6), "-4"},
        {"%@2d", Long(10), "10.000000"},
        {"%@2lf", Double(-3.5), "-3.500000"},
        {"%@2.2lf", Double(-3.5), "-3.50"},
        {"%@3d", Long(10), "1.000000E+01"},
        {"%@3lf", Double(-3.5), "-3.500000E+00"},
        {"%@Hd", Long(10), "#HA"},
        {"%@Hd", Long(0), "#H0"},
        {"%@Hld", Long(-3), "#HFFFFFFFD"},
        {"%@H8d", Long(10), Blanks(5) + "#HA"},
        {"%-@H8d", Long(10), "#HA" + Blanks(5)},
        {"%0@H8d", Long(10), "#H00000A"},
        {"%@Qd", Long(10), "#Q12"},
        {"%@Qld", Long(-3), "#Q37777777775"},
        {"%@Bd", Long(10), "#B1010"},
        {"%@Bd", Long(0), "#B0"},
        {"%@Bhd", Short(-3), "#B" + std::string(30, '1') + "01"},
        {"%@B8d", Long(10), Blanks(2) + "#B1010"},
        {"%-@B8d", Long(10), "#B1010" + Blanks(2)},
        {"%0@B8d", Long(10), "#B001010"},
        {"%0@B12d", Long(10), "#B0000001010"},
        {"%@B.8d", Long(10), "#B00001010"},
        {"%@HI64d", Int64(1099511627776LL), "#H10000000000"},
    };
    ExpectForms(std::begin(cases), std::end(cases));
}

TEST(NumberFormattingTest, PrefixPlacementAndFill) {
    const FormCase cases[] = {
        {"%0@H2d", Long(0), "#H0"},
        {"%0@H3d", Long(0), "#H0"},
        {"%0@Q4d", Long(0), "#Q00"},
        {"%@H1d", Long(10), "#HA"},
        {"%@H3d", Long(10), "#HA"},
        {"%-@H2d", Long(10), "#HA"},
        {"%@H.4d", Long(10), "#H000A"},
        {"%0@H8.4d", Long(10), Blanks(2) + "#H000A"},
        {"%-@H8.4d", Long(10), "#H000A" + Blanks(2)},
        {"%@H.0d", Long(0), "#H"},
        {"%@H5.0d", Long(0), Blanks(3) + "#H"},
        {"%@H-8d", Long(10), "#HA" + Blanks(5)},
        {"%@B12d", Long(10), Blanks(6) + "#B1010"},
        {"%0@B8.6d", Long(10), "#B001010"},
        {"%0@B10.6d", Long(10), Blanks(2) + "#B001010"},
        {"%@B-8d", Long(10), "#B1010" + Blanks(2)},
        {"%@B.0d", Long(0), "#B0"},
        {"%00@B8d", Long(10), "#B001010"},
    };
    ExpectForms(std::begin(cases), std::end(cases));
}

// Shorts are widened with their sign, so Short(-3) is #HFFFFFFFD, while Byte(255) is #HFF. Reals
// are rounded before the integer forms, so 254.6 gives #HFF. The + and blank flags affect only the
// decimal forms. In %@18lf, 1 is the form and 8 is the width.
TEST(NumberFormattingTest, ElementTypesAndSizeLetters) {
    const FormCase cases[] = {
        {"%@1d", Long(0), "0"},
        {"%@Qd", Long(0), "#Q0"},
        {"%@1hd", Short(-3), "-3"},
        {"%@Hhd", Short(-3), "#HFFFFFFFD"},
        {"%@Qhd", Short(-3), "#Q37777777775"},
        {"%@Bld", Long(-3), "#B" + std::string(30, '1') + "01"},
        {"%@3hd", Short(10), "1.000000E+01"},
        {"%@1d", Byte(200), "200"},
        {"%@Hd", Byte(255), "#HFF"},
        {"%@1I64d", Int64(-1099511627776LL), "-1099511627776"},
        {"%@HI64d", Int64(-1), "#H" + std::string(16, 'F')},
        {"%@QI64d", Int64(-1), "#Q1" + std::string(21, '7')},
        {"%@BI64d", Int64(-1), "#B" + std::string(64, '1')},
        {"%@B8I64d", Int64(10), Blanks(2) + "#B1010"},
        {"%@2I64d", Int64(1099511627776LL), "1099511627776.000000"},
        {"%@3I64d", Int64(-1), "-1.000000E+00"},
        {"%@1f", Float(2.5f), "3"},
        {"%@2f", Float(0.5f), "0.500000"},
        {"%@3Lf", Double(0.5), "5.000000E-01"},
        {"%@Hlf", Double(254.6), "#HFF"},
        {"%+@2d", Long(10), "+10.000000"},
        {"% @3d", Long(10), " 1.000000E+01"},
        {"%+@1d", Long(10), "+10"},
        {"%+ @Hd", Long(10), "#HA"},
        {"%+ @Bd", Long(10), "#B1010"},
        {"%@18lf", Double(-3.5), Blanks(6) + "-3"},
        {"%@18.3lf", Double(-3.5), Blanks(4) + "-003"},
    };
    ExpectForms(std::begin(cases), std::end(cases));
}

TEST(NumberFormattingTest, NearestIntegerGoesHalfwayUpAndChecksTheRange) {
    EXPECT_EQ(NearestInt32(0.49999999999999994), 0);
    EXPECT_EQ(NearestInt32(0.5), 1);
    EXPECT_EQ(NearestInt32(-0.5), 0);
    EXPECT_EQ(NearestInt32(-0.49999999999999994), 0);
    EXPECT_EQ(NearestInt32(-0.50000000000000011), -1);
    EXPECT_EQ(NearestInt32(-1.5), -1);
    EXPECT_EQ(NearestInt32(2147483646.5), INT_MAX);
    EXPECT_EQ(NearestInt32(-2147483648.4), INT_MIN);
    const double outside[] = {
        2147483647.5, -2147483648.6, 3e9, -3e9, 1e300, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
    };
    for (double value : outside) EXPECT_EQ(NearestInt32(value), INT_MIN) << value;
}

// A real with no 32-bit integer gives the smallest one in every integer form.
TEST(NumberFormattingTest, RealsOutsideTheIntegerRangeGiveInt32Min) {
    // Form 2 keeps the real's own value, 3000000000.000000, because only the integer forms pass
    // through the 32-bit rounding; 1e300 in binary becomes 1 and 31 zeros, the bits of INT_MIN.
    const FormCase cases[] = {
        {"%@1lf", Double(3e9), "-2147483648"},
        {"%@1lf", Double(std::numeric_limits<double>::quiet_NaN()), "-2147483648"},
        {"%@Hlf", Double(-std::numeric_limits<double>::infinity()), "#H80000000"},
        {"%@Qf", Float(1e10f), "#Q20000000000"},
        {"%@Blf", Double(1e300), "#B1" + std::string(31, '0')},
        {"%@2lf", Double(3e9), "3000000000.000000"},
    };
    ExpectForms(std::begin(cases), std::end(cases));
}

// The digits go into a growing string: widths and precisions above 100 must not overflow.
TEST(NumberFormattingTest, LargeWidthsAndPrecisions) {
    // %@B200d is 194 blanks plus the six characters of #B1010, and %@1300d is form 1 with width
    // 300.
    const FormCase cases[] = {
        {"%@B200d", Long(10), Blanks(194) + "#B1010"},
        {"%-@B200d", Long(10), "#B1010" + Blanks(194)},
        {"%0@B200d", Long(10), "#B" + std::string(194, '0') + "1010"},
        {"%@B.150d", Long(10), "#B" + std::string(146, '0') + "1010"},
        {"%@B300.150I64d", Int64(-1), Blanks(148) + "#B" + std::string(86, '0') + std::string(64, '1')},
        {"%@1300d", Long(10), Blanks(298) + "10"},
        {"%0@H300d", Long(10), "#H" + std::string(297, '0') + "A"},
        {"%@2.200lf", Double(0.5), "0.5" + std::string(199, '0')},
        {"%@3.120lf", Double(1.0), "1." + std::string(120, '0') + "E+00"},
    };
    ExpectForms(std::begin(cases), std::end(cases));
}

// FormatBinaryNumber takes no @ position and appends to existing text: %@B8d of 5 adds three
// blanks and #B101, then precision 4 adds #B0001.
TEST(NumberFormattingTest, BinaryFormDirectly) {
    std::string text = "x";
    EXPECT_EQ(FormatBinaryNumber("%@B8d", Long(5), text), S_OK);
    EXPECT_EQ(FormatBinaryNumber("%@B.4hd", Short(1), text), S_OK);
    EXPECT_EQ(text, "x   #B101#B0001");
}

// An unknown or missing form, or a lower-case b, is E_UNEXPECTED. A position off the @, or a
// missing, unknown or trailing conversion, is E_INVALIDARG. In either case the VOLT prefix stays
// untouched.
TEST(NumberFormattingTest, BadFormOrPositionLeavesTheTextUntouched) {
    struct Case {
        const char* specifier;
        int at;
        HRESULT hr;
    };
    const Case cases[] = {
        {"%@Xd", 1, E_UNEXPECTED}, {"%@4d", 1, E_UNEXPECTED}, {"%@hd", 1, E_UNEXPECTED}, {"%-@b8d", 2, E_UNEXPECTED},
        {"%@1d", 0, E_INVALIDARG}, {"%@1d", 2, E_INVALIDARG}, {"%@1", 1, E_INVALIDARG}, {"%@1d", -1, E_INVALIDARG},
        {"%@1d", 7, E_INVALIDARG}, {"%@1q", 1, E_INVALIDARG}, {"%@2d%", 1, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        std::string text = "VOLT ";
        EXPECT_EQ(FormatIeeeNumber(c.specifier, c.at, 10, text), c.hr) << c.specifier << " at " << c.at;
        EXPECT_EQ(text, "VOLT ");
    }
}

// Text already in the string stays in front of the new digits.
TEST(NumberFormattingTest, TextIsAppended) {
    std::string text = "VOLT ";
    ASSERT_EQ(FormatIeeeNumber("%@3lf", 1, 12.5, text), S_OK);
    EXPECT_EQ(text, "VOLT 1.250000E+01");
}

}  // namespace
