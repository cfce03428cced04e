/*
 * Checks FormatToString against the command texts of the DC power members and against its edge
 * cases. Rows built by Command from a format, the expected text and the arguments are run once as
 * they are and once under a German locale, so numbers must keep their '.' point. Further tests
 * cover appending to what the string already holds, what stays appended when a call fails, a
 * format that is the output string itself, and text where a list is wanted. They also cover
 * negative "*" counts and precisions and text that ends at a NUL.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>
#include <algorithm>
#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "formattedio/FormatToString.h"
#include "tests/formattedio/FakeEnumFormatter.h"

namespace {

// write runs the row's call on the given string and formatter; result is the HRESULT it must
// return, which is S_OK for every row Command builds.
struct CommandRow {
    const char* format;
    std::function<HRESULT(std::string&, IEnumFormatter*)> write;
    std::string text;
    HRESULT result = S_OK;
};

// The lambda captures format and the arguments by value, so a row can be run again by each test
// long after Command returns.
template <class... A>
CommandRow Command(const char* format, std::string text, A... args) {
    return {format,
            [format, args...](std::string& out, IEnumFormatter* formatter) {
                return FormatToString(out, formatter, format, args...);
            },
            std::move(text)};
}

// The command texts of the DC power members, as the instrument must receive them.
const std::vector<CommandRow>& DcPowerCommands() {
    // Static, so both table tests run the same rows built once. "%0.15lg" gives at most 15
    // significant digits without trailing zeros, so 1.0 / 3 gives 0.333333333333333 and 1e20 gives
    // 1e+20; "%f" keeps six decimals, so 1e-7 prints as 0.000000.
    static const std::vector<CommandRow> rows = {
        Command("VOLT %0.15lg,(@%d)", "VOLT 5,(@2)", 5.0, 2),
        Command("VOLT %0.15lg,(@%d)", "VOLT 12.5,(@1)", 12.5, 1),
        Command("VOLT %0.15lg,(@%d)", "VOLT 1e+20,(@1)", 1e20, 1),
        Command("VOLT %0.15lg,(@%d)", "VOLT 1e-07,(@1)", 1e-7, 1),
        Command("VOLT %0.15lg,(@%d)", "VOLT 0.1,(@4)", 0.1, 4),
        Command("VOLT %0.15lg,(@%d)", "VOLT 0.333333333333333,(@1)", 1.0 / 3, 1),
        Command("VOLT %0.15lg,(@%d)", "VOLT -0.5,(@3)", -0.5, 3),
        Command("VOLT:PROT %0.15lg,(@%d)", "VOLT:PROT 30,(@2)", 30.0, 2),
        Command("CURR %0.15lg,(@%d)", "CURR 0.0015,(@1)", 0.0015, 1),
        Command("CURR 0,(@%d);VOLT 0,(@%d)\n", "CURR 0,(@1);VOLT 0,(@1)\n", 1, 1),
        Command("CURR %f,(@%d)\n", "CURR 2.000000,(@4)\n", 2.0, 4),
        Command("OUTP:DEL:ON %f,(@%d)\n", "OUTP:DEL:ON 0.000000,(@2)\n", 1e-7, 2),
        Command("OUTP %{VARIANT_BOOL}s,(@%d)", "OUTP ON,(@1)", VARIANT_TRUE, 1),
        Command("OUTP %{VARIANT_BOOL}s,(@%d)", "OUTP OFF,(@3)", VARIANT_FALSE, 3),
        Command("OUTP:RISE:TIME %{QuorvelStroviOutputRiseEnum}s,(@%d)", "OUTP:RISE:TIME FAST,(@2)", 1, 2),
        Command("TRAC:ABS:VOLT %0.15lg", "TRAC:ABS:VOLT 2.5", 2.5),
        Command("TRAC:BASE:CHAN %d", "TRAC:BASE:CHAN 3", 3),
        Command("MEAS:ALL? (@1:%d)\n", "MEAS:ALL? (@1:4)\n", 4),
        Command("STAT:QUES:INST:ISUM%d?\n", "STAT:QUES:INST:ISUM2?\n", 2),
        Command("MEAS%s? (@1:%d)\n", "MEAS:VOLT? (@1:4)\n", ":VOLT", 4),
        Command("VOLT? MIN,(@%d);VOLT? MAX,(@%d)", "VOLT? MIN,(@2);VOLT? MAX,(@2)", 2, 2),
    };
    return rows;
}

TEST(FormatToStringTest, DcPowerCommandTexts) {
    CFakeEnumFormatter formatter;
    for (const CommandRow& row : DcPowerCommands()) {
        SCOPED_TRACE(row.format);
        std::string out;
        // The fake formatter turns VARIANT_TRUE into "ON", VARIANT_FALSE into "OFF" and the rise
        // value 1 into "FAST".
        EXPECT_EQ(row.write(out, &formatter), row.result);
        EXPECT_EQ(out, row.text);
    }
}

// A host that sets a German locale must not make the driver send "1,5".
TEST(FormatToStringTest, TextDoesNotFollowTheProcessLocale) {
    // setlocale returns null when the locale is not installed, so the test is skipped instead of
    // failing.
    if (!std::setlocale(LC_ALL, "German")) GTEST_SKIP() << "no German locale here";
    // Checks that the locale really uses a comma, so a pass does not rest on the C locale's dot.
    const bool commaLocale = std::localeconv()->decimal_point[0] == ',';
    CFakeEnumFormatter formatter;
    for (const CommandRow& row : DcPowerCommands()) {
        std::string out;
        row.write(out, &formatter);
        EXPECT_EQ(out, row.text) << row.format;
    }
    // Puts the C locale back for the tests that follow.
    std::setlocale(LC_ALL, "C");
    EXPECT_TRUE(commaLocale);
}

TEST(FormatToStringTest, AppendsToWhatTheStringHolds) {
    std::string out = "*CLS;";
    EXPECT_EQ(FormatToString(out, nullptr, "VOLT %0.15lg,(@%d)", 1.5, 1), S_OK);
    EXPECT_EQ(out, "*CLS;VOLT 1.5,(@1)");
    // An empty format appends nothing and still succeeds.
    EXPECT_EQ(FormatToString(out, nullptr, ""), S_OK);
    EXPECT_EQ(out, "*CLS;VOLT 1.5,(@1)");
}

TEST(FormatToStringTest, FailuresLeaveWhatWasAppendedBefore) {
    std::string out = "x:";
    // Without a formatter the enum item cannot be converted: the text before it stays appended and
    // E_INVALIDARG comes back.
    EXPECT_EQ(FormatToString(out, nullptr, "OUTP %{VARIANT_BOOL}s,(@%d)", VARIANT_TRUE, 1), E_INVALIDARG);
    EXPECT_EQ(out, "x:OUTP ");

    CFakeEnumFormatter formatter;
    out = "x:";
    // 9 has no keyword in the fake table, so the fake's NoKeyword code is passed back unchanged.
    EXPECT_EQ(FormatToString(out, &formatter, "OUTP:RISE:TIME %{QuorvelStroviOutputRiseEnum}s", 9),
              CFakeEnumFormatter::NoKeyword);
    EXPECT_EQ(out, "x:OUTP:RISE:TIME ");

    out = "x:";
    // A missing ")" is just literal text, so the call succeeds.
    EXPECT_EQ(FormatToString(out, nullptr, "VOLT %0.15lg,(@%d", 1.0, 1), S_OK);
    EXPECT_EQ(out, "x:VOLT 1,(@1");
    out = "x:";
    // "%D" is not a known conversion, so the call fails before writing anything and out keeps only
    // "x:".
    EXPECT_EQ(FormatToString(out, nullptr, "VOLT %0.15lg,(@%D)", 1.0, 1), E_UNEXPECTED);
    EXPECT_EQ(out, "x:");
}

TEST(FormatToStringTest, FormatMayBeTheTargetItself) {
    std::string out = "ab%d;";
    // The format is read from out while out grows; the expected text shows "ab%d;" was used whole
    // and "ab7;" was then appended.
    EXPECT_EQ(FormatToString(out, nullptr, out, 7), S_OK);
    EXPECT_EQ(out, "ab%d;ab7;");
    // With 202 characters the 201 appended take out well past its old size, yet the format must
    // still be expanded exactly once.
    std::string longOut(200, 'z');
    longOut += "%d";
    const std::string expected = longOut + std::string(200, 'z') + "8";
    EXPECT_EQ(FormatToString(longOut, nullptr, longOut, 8), S_OK);
    EXPECT_EQ(longOut, expected);
}

// A text where a list of texts is wanted is refused, never read as pointers.
TEST(FormatToStringTest, TextIsNoListOfTexts) {
    std::string out;
    // "%,2s" wants a list of two texts; a plain string literal is refused and nothing is written.
    EXPECT_EQ(E_INVALIDARG, FormatToString(out, nullptr, "%,2s", "abc"));
    EXPECT_EQ("", out);
}

// A negative "*" count counts as its value, as a negative "*" does everywhere else.
TEST(FormatToStringTest, NegativeStarListCount) {
    const int values[] = {1, 2, 3, 4};
    std::string out;
    // -2 takes the first two of the four ints, giving "1,2"; the SAFEARRAY form below must agree.
    EXPECT_EQ(S_OK, FormatToString(out, nullptr, "%,*d", -2, values));
    EXPECT_EQ("1,2", out);
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_I4, 0, 4);
    int* data = nullptr;
    // The ints are copied in through SafeArrayAccessData, and the array is released before it is
    // formatted.
    ASSERT_EQ(S_OK, ::SafeArrayAccessData(array, reinterpret_cast<void**>(&data)));
    std::copy(values, values + 4, data);
    ::SafeArrayUnaccessData(array);
    out.clear();
    EXPECT_EQ(S_OK, FormatToString(out, nullptr, "%,*$Sd", -2, array));
    EXPECT_EQ("1,2", out);
    ::SafeArrayDestroy(array);
}

// Text ends at its first NUL, as printf's "%s" ends there.
TEST(FormatToStringTest, TextEndsAtANul) {
    const std::string narrow("ab\0cd", 5);
    BSTR wide = ::SysAllocStringLen(L"ab\0cd", 5);
    std::string out;
    // Every form stops at the NUL: the quoted form gives "\"ab\"", the five-character BSTR prints
    // two characters, and the width-4 form pads "ab" to "ab  ".
    EXPECT_EQ(S_OK, FormatToString(out, nullptr, "%s|%$CQs|%$Bs|%-4$Cs|", narrow.c_str(), narrow, wide, narrow));
    EXPECT_EQ("ab|\"ab\"|ab|ab  |", out);
    ::SysFreeString(wide);
}

// A negative "*" precision counts as none: its "-" and "." are no flags of the number form.
TEST(FormatToStringTest, NegativeStarPrecisionOfANumberForm) {
    struct Case {
        const char* withStar;
        const char* without;
    };
    // Each pair differs only by ".*"; the string case ends in "|" so that its last character tells
    // it apart from the others.
    const Case cases[] = {{"%@H5.*d", "%@H5d"}, {"%0@Q12.*d", "%0@Q12d"}, {"%8.*f", "%8f"}, {"%-6.*s|", "%-6s|"}};
    for (const Case& c : cases) {
        std::string withStar;
        std::string without;
        // The format's last character picks the argument: "|" a text, "f" a double, anything else
        // an int.
        if (std::string(c.without).back() == '|') {
            EXPECT_EQ(S_OK, FormatToString(withStar, nullptr, c.withStar, -3, "ab"));
            EXPECT_EQ(S_OK, FormatToString(without, nullptr, c.without, "ab"));
        } else if (std::string(c.without).back() == 'f') {
            EXPECT_EQ(S_OK, FormatToString(withStar, nullptr, c.withStar, -3, 2.5));
            EXPECT_EQ(S_OK, FormatToString(without, nullptr, c.without, 2.5));
        } else {
            EXPECT_EQ(S_OK, FormatToString(withStar, nullptr, c.withStar, -3, 10));
            EXPECT_EQ(S_OK, FormatToString(without, nullptr, c.without, 10));
        }
        // With -3 passed for "*", the output must equal the form without a precision.
        EXPECT_EQ(without, withStar) << c.withStar;
    }
    std::string out;
    EXPECT_EQ(S_OK, FormatToString(out, nullptr, "%@H5.*d", -3, 10));
    // Written out once in full: 10 under the star form must give the five-character "  #HA".
    EXPECT_EQ("  #HA", out);
}

}  // namespace
