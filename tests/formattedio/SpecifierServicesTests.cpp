/*
 * Checks the helpers that take a specifier string apart and rewrite it in place before it is
 * formatted or scanned: brace-held enum names, '*' and '#' values drawn from an argument cursor,
 * list markers with their separators and counts, read widths and suppression, and character sets.
 * Each case checks the returned HRESULT together with the rewritten specifier and every output,
 * and most start the outputs at sentinel values. This shows which ones a call writes and which a
 * refusal leaves as they were. Argument cursors show how many arguments each step consumed.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>
#include "formattedio/SpecifierServices.h"

namespace {

// The name between the braces is trimmed of blanks and tabs and removed with its braces, and the
// rest of the specifier stays in place; with no "{" ahead of a "}", the name is left untouched.
TEST(SpecifierServicesTest, ExtractEnumName) {
    struct Case {
        const char* spec;
        const char* rest;
        const char* name;
    };
    const Case cases[] = {
        {"%{VARIANT_BOOL}s", "%s", "VARIANT_BOOL"},
        {"%{ \tQuorvelStroviOutputRiseEnum }s", "%s", "QuorvelStroviOutputRiseEnum"},
        {"% {E}-5(;)3s", "% -5(;)3s", "E"},
        {"%{  }s", "%s", ""},
        {"%s", "%s", "unchanged"},
        {"%}{E}s", "%}{E}s", "unchanged"},  // "}" before "{": no name
    };
    for (const Case& c : cases) {
        std::string spec = c.spec;
        std::string name = "unchanged";
        EXPECT_EQ(ExtractEnumName(spec, &name), S_OK) << c.spec;
        EXPECT_EQ(spec, c.rest) << c.spec;
        EXPECT_EQ(name, c.name) << c.spec;
    }
    std::string spec = "%{E}s";
    // A null name pointer is refused before the specifier is changed.
    EXPECT_EQ(ExtractEnumName(spec, nullptr), E_INVALIDARG);
    EXPECT_EQ(spec, "%{E}s");
}

// Each "*" takes one int, left to right, before any value; the cursor stays after the last taken.
TEST(SpecifierServicesTest, ExpandStarArguments) {
    struct Case {
        const char* spec;
        std::vector<int> ints;
        HRESULT result;
        const char* expanded;
        std::size_t remaining;
    };
    // Example: "%*.*f" with 10, 3, 99 writes "%10.3f" and leaves 99 on the cursor; a negative star
    // keeps its minus sign. In the last row the first star is already written when the second
    // finds nothing, so the partial rewrite is kept.
    const Case cases[] = {
        {"%*.*f", {10, 3, 99}, S_OK, "%10.3f", 1},
        {"%0*d", {5}, S_OK, "%05d", 0},
        {"%*d", {-4}, S_OK, "%-4d", 0},
        {"%,*d", {4}, S_OK, "%,4d", 0},
        {"%d", {1}, S_OK, "%d", 1},
        {"%-*.*s", {7}, E_INVALIDARG, "%-7.*s", 0},  // the second star finds no argument
    };
    for (const Case& c : cases) {
        std::vector<CFormatArgument> arguments;
        for (const int value : c.ints) arguments.push_back(CFormatArgument::Of(value));
        CFormatArguments cursor(arguments.data(), arguments.size());
        std::string spec = c.spec;
        EXPECT_EQ(ExpandStarArguments(spec, cursor), c.result) << c.spec;
        EXPECT_EQ(spec, c.expanded) << c.spec;
        EXPECT_EQ(cursor.Remaining(), c.remaining) << c.spec;
    }
    {
        // The optional third parameter receives the enum name removed while the stars are
        // expanded.
        auto pack = MakeFormatArguments(3);
        std::string spec = "%{ Enum }*s";
        std::string name;
        EXPECT_EQ(ExpandStarArguments(spec, pack.Cursor(), &name), S_OK);
        EXPECT_EQ(spec, "%3s");
        EXPECT_EQ(name, "Enum");
    }
    {
        // A star whose argument is not an int is refused, and the argument stays to be taken.
        auto pack = MakeFormatArguments(2.5, std::int64_t{5});
        std::string spec = "%*d";
        EXPECT_EQ(ExpandStarArguments(spec, pack.Cursor()), E_INVALIDARG);
        EXPECT_EQ(pack.Cursor().Remaining(), 2u);
        double skipped = 0;
        // After the real is taken, the next argument is an int64_t, which is refused as well, and
        // the specifier stays unexpanded.
        ASSERT_EQ(pack.Cursor().TakeReal(skipped), S_OK);
        EXPECT_EQ(ExpandStarArguments(spec, pack.Cursor()), E_INVALIDARG);
        EXPECT_EQ(spec, "%*d");
    }
}

// Separators come from "," or a parenthesised set in which s, t, r and n give blank, tab, CR and
// LF; digits right after the marker are the count. The count is -1 when absent and is set to -1
// even on every refusal.
TEST(SpecifierServicesTest, ParseListSpec) {
    struct Case {
        const char* spec;
        HRESULT result;
        int count;
        const char* separators;
        const char* rest;
    };
    const Case cases[] = {
        {"%,10d", S_OK, 10, ",", "%d"},
        {"%,d", S_OK, -1, ",", "%d"},
        {"%(;)d", S_OK, -1, ";", "%d"},
        {"%(strn,;:)5d", S_OK, 5, " \t\r\n,;:", "%d"},
        {"%5,3d", S_OK, 3, ",", "%5d"},                 // the width before the marker stays
        {"%-(;)5s", S_OK, 5, ";", "%-s"},
        {"%,I64d", S_OK, -1, ",", "%I64d"},             // "64" of the size is never a count
        {"%,7I64d", S_OK, 7, ",", "%I64d"},
        {"%,$SI64d", S_OK, -1, ",", "%$SI64d"},
        {"%,$Sle", S_OK, -1, ",", "%$Sle"},
        {"%,-3d", S_OK, 3, ",", "%d"},                  // a negative "*" count counts as its value
        {"%{E},4s", S_OK, 4, ",", "%{E}s"},
        {"%(x)d", E_INVALIDARG, -1, "keep", "%(x)d"},
        {"%()d", E_INVALIDARG, -1, "keep", "%()d"},
        {"%(;d", E_UNEXPECTED, -1, "keep", "%(;d"},
        {"%d", E_UNEXPECTED, -1, "keep", "%d"},
        {"", E_UNEXPECTED, -1, "keep", ""},
        {"%,99999999999d", E_UNEXPECTED, -1, ",", "%99999999999d"},
    };
    for (const Case& c : cases) {
        std::string spec = c.spec;
        std::string separators = "keep";
        int count = 1234;
        EXPECT_EQ(ParseListSpec(spec, &count, separators), c.result) << c.spec;
        EXPECT_EQ(count, c.count) << c.spec;
        EXPECT_EQ(separators, c.separators) << c.spec;
        EXPECT_EQ(spec, c.rest) << c.spec;
    }
    std::string spec = "%,5d";
    std::string separators;
    // A null count pointer gives E_POINTER and leaves the specifier unchanged.
    EXPECT_EQ(ParseListSpec(spec, nullptr, separators), E_POINTER);
    EXPECT_EQ(spec, "%,5d");
}

// An integer list whose count is "*": the star first, then the list marker.
TEST(SpecifierServicesTest, StarCountOfAList) {
    auto pack = MakeFormatArguments(4);
    std::string spec = "%,*d";
    int count = 0;
    std::string separators;
    // The star must be expanded first, so ParseListSpec sees "%,4d" and reads 4 as the count.
    ASSERT_EQ(ExpandStarArguments(spec, pack.Cursor()), S_OK);
    ASSERT_EQ(ParseListSpec(spec, &count, separators), S_OK);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(separators, ",");
    EXPECT_EQ(spec, "%d");
}

// A '*' after '%' and any blanks marks suppression and is removed; the width is the first digit
// run, -1 when there is none or it is a lone "0". After "@" the first character belongs to the
// form, so "@310" gives 10, and an overflowing width is clamped to 2147483647.
TEST(SpecifierServicesTest, ParseReadSpecifier) {
    struct Case {
        const char* spec;
        const char* rest;
        bool suppress;
        int width;
    };
    const Case cases[] = {
        {"%d", "%d", false, -1},
        {"%*d", "%d", true, -1},
        {"% \t*10s", "% \t10s", true, 10},
        {"%0d", "%0d", false, -1},
        {"%12lf", "%12lf", false, 12},
        {"% 7c", "% 7c", false, 7},
        {"%@310d", "%@310d", false, 10},  // after an "@" form, from the second character on
        {"%@Bd", "%@Bd", false, -1},
        {"%5[^#]", "%5[^#]", false, 5},    // a "#" inside a set takes nothing
        {"%99999999999s", "%99999999999s", false, 2147483647},
    };
    for (const Case& c : cases) {
        auto pack = MakeFormatArguments();
        std::string spec = c.spec;
        // Starts suppress at the opposite of the expected value so every case proves it is
        // written.
        bool suppress = !c.suppress;
        int width = 0;
        EXPECT_EQ(ParseReadSpecifier(spec, pack.Cursor(), &suppress, &width), S_OK) << c.spec;
        EXPECT_EQ(spec, c.rest) << c.spec;
        EXPECT_EQ(suppress, c.suppress) << c.spec;
        EXPECT_EQ(width, c.width) << c.spec;
    }
}

// Each '#' is replaced, left to right, by the integer its argument points to: 12 from the int
// becomes the width and 5 from the long the list count. The long pointer, taken last, is handed
// back as the holder, and 1.0 stays on the cursor.
TEST(SpecifierServicesTest, ReadCountArgumentsComeFirstAndTheLastIsTheHolder) {
    int twelve = 12;
    long five = 5;
    int* holder = nullptr;
    bool suppress = true;
    int width = 0;
    {
        auto pack = MakeFormatArguments(&twelve, &five, 1.0);
        std::string spec = "%#,#$Sd";
        EXPECT_EQ(ParseReadSpecifier(spec, pack.Cursor(), &suppress, &width, &holder), S_OK);
        EXPECT_EQ(spec, "%12,5$Sd");
        EXPECT_FALSE(suppress);
        EXPECT_EQ(width, 12);
        EXPECT_EQ(static_cast<void*>(holder), static_cast<void*>(&five));
        EXPECT_EQ(pack.Cursor().Remaining(), 1u);
    }
    {
        auto pack = MakeFormatArguments(&twelve);
        std::string spec = "%{ VARIANT_BOOL }#[^#]";
        std::string name;
        // The enum name is removed before the '#' is replaced, leaving "%12[^#]"; a '#' inside the
        // set is not replaced.
        EXPECT_EQ(ParseReadSpecifier(spec, pack.Cursor(), &suppress, &width, nullptr, &name), S_OK);
        EXPECT_EQ(spec, "%12[^#]");
        EXPECT_EQ(name, "VARIANT_BOOL");
        EXPECT_EQ(width, 12);
    }
}

// A '#' is refused for a null pointer, for a pointer to a real, which stays on the cursor, and for
// an empty cursor; a null suppress pointer gives E_POINTER.
TEST(SpecifierServicesTest, ReadSpecifierRefusals) {
    bool suppress = false;
    double real = 0;
    int* nothing = nullptr;
    std::string spec = "%#s";
    {
        auto pack = MakeFormatArguments(nothing);
        EXPECT_EQ(ParseReadSpecifier(spec, pack.Cursor(), &suppress), E_INVALIDARG);
    }
    {
        auto pack = MakeFormatArguments(&real);
        EXPECT_EQ(ParseReadSpecifier(spec, pack.Cursor(), &suppress), E_INVALIDARG);
        EXPECT_EQ(pack.Cursor().Remaining(), 1u);
    }
    {
        auto pack = MakeFormatArguments();
        EXPECT_EQ(ParseReadSpecifier(spec, pack.Cursor(), &suppress), E_INVALIDARG);
        EXPECT_EQ(ParseReadSpecifier(spec, pack.Cursor(), nullptr), E_POINTER);
    }
}

// A set that excludes one character gives that character as the stop and an empty scan; any other
// set gives stop 0 and a scan rewritten with width 1, dropping the original width. A piece that is
// not a set or is unclosed is refused and leaves both outputs alone.
TEST(SpecifierServicesTest, ParseCharSet) {
    struct Case {
        const char* piece;
        HRESULT result;
        char stop;
        const char* scan;
    };
    const Case cases[] = {
        {"%{VARIANT_BOOL}[^\n]", S_OK, '\n', ""},
        {"%[^,]", S_OK, ',', ""},
        {"%5$B[^;]", S_OK, ';', ""},
        {"%5[a-z]", S_OK, 0, "%1[a-z]"},
        {"%[^ab]", S_OK, 0, "%1[^ab]"},
        {"%[x]", S_OK, 0, "%1[x]"},
        {"%[]", S_OK, 0, "%1[]"},
        {"%s", E_INVALIDARG, 'k', "keep"},
        {"%[abc", E_INVALIDARG, 'k', "keep"},
    };
    for (const Case& c : cases) {
        const std::string text = c.piece;
        const FormatItem item{11, text.data(), static_cast<std::int32_t>(text.size())};
        char stop = 'k';
        std::string scan = "keep";
        EXPECT_EQ(ParseCharSet(item, stop, scan), c.result) << c.piece;
        EXPECT_EQ(stop, c.stop) << c.piece;
        EXPECT_EQ(scan, c.scan) << c.piece;
    }
}

}  // namespace
