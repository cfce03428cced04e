/*
 * Checks the printf-style helpers that turn one real, integer, character or string argument into
 * text for a single specifier. Each helper appends the text to a caller's std::string and returns
 * S_OK or E_INVALIDARG. Tables of specifier, value and expected text fix the C-locale result for
 * flags, widths, precisions, length modifiers, non-finite values and negative zero. A refused
 * specifier must leave the target as it was, and a German locale set by the host must not change
 * the decimal point.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "formattedio/NumberText.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Its sign bit is flipped with std::copysign in the non-finite table to check that a negative NaN
// is written as "-NAN".
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Formats into a fresh empty string, so each case sees only its own output; a result other than
// S_OK is reported with the specifier, but the test goes on and compares whatever text came back.
std::string Real(const char* specifier, double value) {
    std::string text;
    EXPECT_EQ(FormatPrintfReal(specifier, value, text), S_OK) << specifier;
    return text;
}

// The value always arrives as int64_t, and the specifier's length modifier decides how many of its
// bits are printed, as the integer table shows.
std::string Integer(const char* specifier, std::int64_t value) {
    std::string text;
    EXPECT_EQ(FormatPrintfInteger(specifier, value, text), S_OK) << specifier;
    return text;
}

// One table row: the specifier, the argument and the exact text it must give.
struct RealCase {
    const char* specifier;
    double value;
    const char* text;
};

// The command formats depend on the first four: "VOLT %0.15lg,(@%d)" of 5 must send "VOLT 5".
TEST(NumberTextTest, RealConversionsGiveTheCLocaleText) {
    // Example for the "%g" rows: 999999.5 rounds at six significant digits to 1000000, whose
    // exponent 6 is not below the precision 6, so the exponent style is chosen and trailing zeros
    // are dropped, giving "1e+06".
    const RealCase cases[] = {
        {"%0.15lg", 5.0, "5"},
        {"%0.15lg", 1e20, "1e+20"},
        {"%0.15lg", 1e-7, "1e-07"},
        {"%f", 2.0, "2.000000"},
        {"%0.15lg", 12.5, "12.5"},
        {"%0.15lg", 0.1, "0.1"},
        {"%.17g", 0.1, "0.10000000000000001"},
        {"%Lf", 2.0, "2.000000"},
        {"%lf", -3.5, "-3.500000"},
        {"%F", 1.5, "1.500000"},
        {"%e", 12345.678, "1.234568e+04"},
        {"%E", 12345.678, "1.234568E+04"},
        {"%e", 1e-300, "1.000000e-300"},
        {"%g", 1e100, "1e+100"},
        {"%G", 1e-10, "1E-10"},
        {"%g", 0.0001, "0.0001"},
        {"%g", 0.00001, "1e-05"},
        {"%g", 123456.0, "123456"},
        {"%g", 1234567.0, "1.23457e+06"},
        {"%.3g", 0.0001234, "0.000123"},
        {"%.0g", 0.5, "0.5"},
        {"%g", 999999.5, "1e+06"},
        {"%.1e", 9.96, "1.0e+01"},
        // Halves round to even on the exact binary value, as glibc does.
        {"%.0f", 2.5, "2"},
        {"%.0f", 3.5, "4"},
        {"%.1f", 1.25, "1.2"},
        {"%.1f", 0.35, "0.3"},
        {"%+.2f", 1.5, "+1.50"},
        {"% .2f", 1.5, " 1.50"},
        {"%+ .2f", 1.5, "+1.50"},
        {"%8.2f", -1.5, "   -1.50"},
        {"%-8.2f", 1.5, "1.50    "},
        {"%08.2f", -1.5, "-0001.50"},
        {"%-08.2f", -1.5, "-1.50   "},
        {"%010.3e", -12.5, "-1.250e+01"},
        {"%#.0f", 3.0, "3."},
        {"%#.0e", 3.0, "3.e+00"},
        {"%#g", 5.0, "5.00000"},
        {"%#.1g", 5.0, "5."},
        {"%#.3g", 100.0, "100."},
        // C99 keeps the zeros here; glibc 2.36 writes "1.e+06".
        {"%#g", 999999.5, "1.00000e+06"},
        {"%f", 1e15, "1000000000000000.000000"},
    };
    // A failure prints both the specifier and the value, since several rows share a specifier.
    for (const RealCase& c : cases) EXPECT_EQ(Real(c.specifier, c.value), c.text) << c.specifier << " " << c.value;
}

// Infinity and NaN ignore the precision and the 0 flag and are padded with blanks, as "%05f"
// shows; uppercase conversions give uppercase words, and the sign of -0.0 and of a negative NaN is
// kept.
TEST(NumberTextTest, NonFiniteValuesAndNegativeZeroKeepTheirSign) {
    const RealCase cases[] = {
        {"%f", kInf, "inf"},
        {"%F", kInf, "INF"},
        {"%e", -kInf, "-inf"},
        {"%+g", kInf, "+inf"},
        {"%05f", kInf, "  inf"},
        {"%-6f", -kInf, "-inf  "},
        {"%.3f", kNaN, "nan"},
        {"%E", kNaN, "NAN"},
        {"%G", std::copysign(kNaN, -1.0), "-NAN"},
        {"%f", -0.0, "-0.000000"},
        {"%g", -0.0, "-0"},
        {"%e", -0.0, "-0.000000e+00"},
        {"%+f", 0.0, "+0.000000"},
        {"%g", 0.0, "0"},
    };
    for (const RealCase& c : cases) EXPECT_EQ(Real(c.specifier, c.value), c.text) << c.specifier;
}

struct IntegerCase {
    const char* specifier;
    std::int64_t value;
    const char* text;
};

// Example: "%hd" of 70000 keeps the low 16 bits, 70000 - 65536 = 4464, and 0x8000 read as signed
// 16 bits is -32768; "%u" and "%lu" of -1 keep 32 bits, and "%.0d" of 0 writes no digits.
TEST(NumberTextTest, IntegerConversionsTakeTheBitsOfTheirSize) {
    const IntegerCase cases[] = {
        {"%d", -5, "-5"},
        {"%i", 42, "42"},
        {"%5d", 42, "   42"},
        {"%-5d", 42, "42   "},
        {"%05d", -42, "-0042"},
        {"%+d", 7, "+7"},
        {"% d", 7, " 7"},
        {"%+ d", 7, "+7"},
        {"%.3d", 7, "007"},
        {"%08.3d", -5, "    -005"},
        {"%.0d", 0, ""},
        {"%+.0d", 0, "+"},
        {"%u", -1, "4294967295"},
        {"%hu", -1, "65535"},
        {"%hd", 70000, "4464"},
        {"%hd", 0x8000, "-32768"},
        {"%d", 2147483648LL, "-2147483648"},
        // long is 32-bit on this platform.
        {"%ld", 0x100000005LL, "5"},
        {"%lu", -1, "4294967295"},
        {"%x", 255, "ff"},
        {"%X", 255, "FF"},
        {"%#x", 255, "0xff"},
        {"%#08X", 255, "0X0000FF"},
        {"%#X", 0, "0"},
        {"%#.0x", 0, ""},
        {"%o", 8, "10"},
        {"%#o", 8, "010"},
        {"%#o", 0, "0"},
        {"%#.0o", 0, "0"},
        {"%#6o", 8, "   010"},
        {"%#06o", 8, "000010"},  // octal's "0" is a digit: the fill goes before it
        {"%-#6o", 8, "010   "},
        {"%o", -1, "37777777777"},
        {"%I64d", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {"%lld", std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {"%I64u", -1, "18446744073709551615"},
        {"%I64X", -1, "FFFFFFFFFFFFFFFF"},
        {"%I64o", -1, "1777777777777777777777"},
        {"%I64d", 1099511627776LL, "1099511627776"},
    };
    for (const IntegerCase& c : cases) EXPECT_EQ(Integer(c.specifier, c.value), c.text) << c.specifier << " " << c.value;
}

// The character argument 0x141 is printed as "A", so only its low byte is written; for both
// conversions the 0 flag still pads with blanks.
TEST(NumberTextTest, CharactersAndStringsPadWithBlanks) {
    struct Case {
        const char* specifier;
        const char* text;
    };
    const Case chars[] = {{"%c", "A"}, {"%3c", "  A"}, {"%-3c", "A  "}, {"%03c", "  A"}};
    for (const Case& c : chars) {
        std::string text;
        EXPECT_EQ(FormatPrintfChar(c.specifier, 0x141, text), S_OK);
        EXPECT_EQ(text, c.text) << c.specifier;
    }
    // The precision cuts the string before the width pads it, so "%5.2s" keeps "ab" and pads it to
    // five; a width smaller than the string, as in "%2s", never truncates.
    const Case strings[] = {
        {"%s", "abc"}, {"%5s", "  abc"}, {"%-5s", "abc  "}, {"%.2s", "ab"}, {"%5.2s", "   ab"}, {"%05s", "  abc"},
        {"%.0s", ""}, {"%2s", "abc"},
    };
    for (const Case& c : strings) {
        std::string text;
        EXPECT_EQ(FormatPrintfString(c.specifier, "abc", text), S_OK);
        EXPECT_EQ(text, c.text) << c.specifier;
    }
    std::string withNul;
    // The view's length, not a NUL, ends the argument, so the embedded NUL is copied and the
    // padding goes after the third byte.
    EXPECT_EQ(FormatPrintfString("%-4s", std::string_view("a\0b", 3), withNul), S_OK);
    EXPECT_EQ(withNul, std::string("a\0b ", 4));
}

// What the format grammar lets through once '*' arguments are written in: a negative width or
// precision, and blanks or tabs after '%', the width and the precision.
TEST(NumberTextTest, SpecifiersWithExpandedStarsAndBlanks) {
    EXPECT_EQ(Integer("%-4d", 7), "7   ");
    // When "0" and "-" are both given, left alignment wins and the fill is blanks after the
    // digits.
    EXPECT_EQ(Integer("%0-4d", 7), "7   ");
    // A negative precision counts as no precision, so %f falls back to its six default decimals.
    EXPECT_EQ(Real("%.-1f", 2.0), "2.000000");
    EXPECT_EQ(Integer("%\t5d", 7), "    7");
    EXPECT_EQ(Integer("%5 \td", 7), "    7");
    EXPECT_EQ(Real("%8 .2 f", 1.0), "    1.00");
    EXPECT_EQ(Real("%.3 \tlf", 1.0), "1.000");
}

// Covers trailing text, a missing or wrong conversion, two conversions, an overflowing width or
// precision and stacked length modifiers; text starts as "x" to prove nothing is appended, not
// even in part.
TEST(NumberTextTest, MalformedSpecifiersAreRefusedAndWriteNothing) {
    const char* const integers[] = {
        "", "%", "d", "%d ", "%5", "%Ld", "%f", "%c", "%s", "%dd", "%d%d", "% %d", "%I32d", "%qd", "%99999999999d",
        "%.99999999999d", "%lhd",
    };
    for (const char* specifier : integers) {
        std::string text = "x";
        EXPECT_EQ(FormatPrintfInteger(specifier, 1, text), E_INVALIDARG) << specifier;
        EXPECT_EQ(text, "x");
    }
    const char* const reals[] = {"%d", "%hf", "%I64f", "%llf", "%a", "%f%", "%lLf"};
    for (const char* specifier : reals) {
        std::string text = "x";
        EXPECT_EQ(FormatPrintfReal(specifier, 1.0, text), E_INVALIDARG) << specifier;
        EXPECT_EQ(text, "x");
    }
    // The char and string refusals share one empty target, which must still be empty after all
    // four.
    std::string text;
    EXPECT_EQ(FormatPrintfChar("%lc", 65, text), E_INVALIDARG);
    EXPECT_EQ(FormatPrintfChar("%.1d", 65, text), E_INVALIDARG);
    EXPECT_EQ(FormatPrintfString("%ls", "a", text), E_INVALIDARG);
    EXPECT_EQ(FormatPrintfString("%hs", "a", text), E_INVALIDARG);
    EXPECT_EQ(text, "");
}

// Successive calls append to the same string, so a whole command is built from its pieces.
TEST(NumberTextTest, TextIsAppended) {
    std::string text = "VOLT ";
    ASSERT_EQ(FormatPrintfReal("%0.15lg", 5.0, text), S_OK);
    ASSERT_EQ(FormatPrintfString("%s", ",(@", text), S_OK);
    ASSERT_EQ(FormatPrintfInteger("%d", 2, text), S_OK);
    ASSERT_EQ(FormatPrintfChar("%c", ')', text), S_OK);
    EXPECT_EQ(text, "VOLT 5,(@2)");
}

// No fixed buffers: widths and precisions far beyond any stack buffer.
TEST(NumberTextTest, LargeWidthsAndPrecisions) {
    // The exact decimal value of the double nearest 0.1 has 55 digits after the point; 145 zeros
    // bring it to the 200 places asked for.
    const std::string tenth = Real("%.200f", 0.1);
    EXPECT_EQ(tenth, "0.1000000000000000055511151231257827021181583404541015625" + std::string(145, '0'));

    const std::string huge = Real("%f", std::numeric_limits<double>::max());
    // The largest double has 309 integer digits; the point and six decimals make 316 characters.
    EXPECT_EQ(huge.size(), 309u + 7u);
    EXPECT_EQ(huge.substr(0, 17), "17976931348623157");
    EXPECT_EQ(huge.substr(309), ".000000");

    // A precision of 1074 prints every digit of the smallest subnormal's exact value.
    const std::string tiny = Real("%.1074e", 5e-324);
    EXPECT_EQ(tiny.substr(0, 12), "4.9406564584");
    EXPECT_EQ(tiny.substr(tiny.size() - 5), "e-324");

    EXPECT_EQ(Real("%.400g", 0.5), "0.5");
    // With "#" the zeros stay: 0.5 has exponent -1, so the fixed style gets 300 - 1 - (-1) = 300
    // decimals, and "0." plus 300 digits is 302 characters.
    EXPECT_EQ(Real("%#.300g", 0.5).size(), 302u);
    EXPECT_EQ(Real("%-1000.3f", 1.0), "1.000" + std::string(995, ' '));
    // Zero fill goes between the sign and the digits: 1 + 990 + 9 characters make the width 1000.
    EXPECT_EQ(Real("%01000.3e", -1.0), "-" + std::string(990, '0') + "1.000e+00");
    EXPECT_EQ(Integer("%300d", 1), std::string(299, ' ') + "1");
    EXPECT_EQ(Integer("%.150d", -7), "-" + std::string(149, '0') + "7");
    std::string text;
    ASSERT_EQ(FormatPrintfString("%5000s", "x", text), S_OK);
    EXPECT_EQ(text, std::string(4999, ' ') + "x");
}

// A host that sets a German locale must still send "1.5" to the instrument.
class GermanLocaleTest : public ::testing::Test {
protected:
    // Tries Windows and POSIX locale names in turn and stops at the first one setlocale accepts;
    // if none is accepted, the test's own assertion reports it.
    void SetUp() override {
        for (const char* name : {"German", "de-DE", "German_Germany.1252", "de_DE"}) {
            if (std::setlocale(LC_ALL, name)) return;
        }
    }
    // Restores "C" so that later tests see the C locale whatever this one set.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(GermanLocaleTest, DecimalPointStaysAPoint) {
    char runtime[32];
    // The runtime's own snprintf is checked first to prove the locale took effect; without it the
    // checks below could pass without testing anything.
    std::snprintf(runtime, sizeof runtime, "%.1f", 1.5);
    ASSERT_STREQ(runtime, "1,5") << "the German locale did not take effect in the C runtime";
    EXPECT_EQ(Real("%f", 1.5), "1.500000");
    EXPECT_EQ(Real("%0.15lg", 1234.5), "1234.5");
    EXPECT_EQ(Real("%e", 1234.5), "1.234500e+03");
    EXPECT_EQ(Real("%#.0f", 2.0), "2.");
    EXPECT_EQ(Integer("%d", 1234567), "1234567");
}

}  // namespace
