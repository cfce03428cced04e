// The formatted read over a session buffer: one table of formats and replies, each reply served
// whole, a byte per device read, through a 3-byte read buffer and with its terminator apart, and
// compared by what was stored, the status and what is left of the reply.
#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>
#include <charconv>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>
#include "ComBSTR.h"
#include "ComSafeArray.h"
#include "FakeEnumFormatter.h"
#include "ReplySource.h"
#include "formattedio/FormattedRead.h"

namespace {

constexpr HRESULT Timeout = HRESULT_FROM_WIN32(ERROR_TIMEOUT);

// Packs the targets in the order their conversions appear and hands the pack's cursor to
// FormattedRead, so each row names only the format and its targets.
template <class... A>
HRESULT Scan(IIoBuffer& source, IEnumFormatter* formatter, const char* format, A&&... targets) {
    auto pack = MakeFormatArguments(targets...);
    return FormattedRead(&source, formatter, format, pack.Cursor());
}

// A byte target is streamed as an int so it prints as a number: a uint8_t of 255 gives "255", not
// a character.
void Put(std::ostringstream& out, std::uint8_t value) { out << static_cast<int>(value); }
template <class T>
void Put(std::ostringstream& out, const T& value) {
    out << value;
}

// The values, separated by blanks.
template <class... T>
std::string Text(const T&... values) {
    // The first flag puts a blank before every value but the first, so Text(5, 9) gives "5 9" and
    // Text(true) gives "1".
    std::ostringstream out;
    bool first = true;
    ((out << (first ? "" : " "), Put(out, values), first = false), ...);
    return out.str();
}

// The elements of a one-dimensional SAFEARRAY, or "null".
template <class T>
std::string ArrayText(SAFEARRAY* array) {
    // A null array prints "null", so rows can tell a read that made no array from one that made an
    // empty array.
    if (!array) return "null";
    // Upper starts at -1, so an array with no elements prints "[]"; indices start at 0, so only
    // zero-based arrays print correctly.
    LONG upper = -1;
    ::SafeArrayGetUBound(array, 1, &upper);
    std::ostringstream out;
    out << '[';
    for (LONG i = 0; i <= upper; ++i) {
        T value{};
        ::SafeArrayGetElement(array, &i, &value);
        if (i > 0) out << ',';
        // SafeArrayGetElement hands back a copy of a BSTR element, which is freed after each
        // UTF-16 unit is narrowed to a char; this suits the ASCII texts these rows hold.
        if constexpr (std::is_same_v<T, BSTR>) {
            out << std::string(value, value + ::SysStringLen(value));
            ::SysFreeString(value);
        } else {
            Put(out, value);
        }
    }
    out << ']';
    return out.str();
}

// One read case: the reply text served by CReplySource, a function that runs the read and renders
// its targets, the expected HRESULT, the expected rendering, and what Rest() must still hold after
// the read.
struct ReadRow {
    const char* name;
    std::string reply;
    // Runs the read, sets the result and renders what was stored.
    std::function<std::string(IIoBuffer&, IEnumFormatter*, HRESULT&)> run;
    // S_OK is expected where the read reached the reply's end and S_IO_CONTINUE where reply data
    // remains unread.
    HRESULT result;
    std::string stored;
    std::string rest;
};

std::vector<ReadRow> Rows() {
    return {
        // Integers.
        {"SignedAfterBlanks", "  +7", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // Leading blanks are skipped and a plus sign accepted; the whole reply is taken, so
             // the result is S_OK and nothing is left.
             int v = 0; hr = Scan(s, f, "%d", &v); return Text(v); }, S_OK, "7", ""},
        {"ByteTooLarge", "300", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // 300 does not fit a byte: the read fails with E_UNEXPECTED and v keeps its 9, so an
             // out-of-range value stores nothing, while 255 in the next row is stored.
             std::uint8_t v = 9; hr = Scan(s, f, "%bd", &v); return Text(v); }, E_UNEXPECTED, "9", ""},
        {"ByteLargest", "255", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             std::uint8_t v = 9; hr = Scan(s, f, "%bd", &v); return Text(v); }, S_OK, "255", ""},
        {"OnlyASign", "-", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             int v = 9; hr = Scan(s, f, "%d", &v); return Text(v); }, E_UNEXPECTED, "9", ""},
        {"WidthCutsTheNumber", "12345", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // Width 3 takes "123" and leaves "45", so the result is S_IO_CONTINUE.
             int v = 0; hr = Scan(s, f, "%3d", &v); return Text(v); }, S_IO_CONTINUE, "123", "45"},
        {"DecimalStopsAtThePoint", "12.7", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             int v = 0; hr = Scan(s, f, "%d", &v); return Text(v); }, S_IO_CONTINUE, "12", ".7"},
        {"Nr1TakesTheWholeToken", "12.7", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // Plain %d stops at the point and leaves ".7", while %@1d takes the whole token
             // "12.7", stores 12 and leaves nothing.
             int v = 0; hr = Scan(s, f, "%@1d", &v); return Text(v); }, S_OK, "12", ""},
        {"HexPrefixed", "#H1F", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // "#H1F" is read as hexadecimal, giving 31; the next row reads "#Q17" as octal,
             // giving 15, after skipping blanks.
             int v = 0; hr = Scan(s, f, "%@Hd", &v); return Text(v); }, S_OK, "31", ""},
        {"OctalPrefixedAfterBlanks", "  #Q17,;", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             int v = 0; hr = Scan(s, f, "%@Qd", &v); return Text(v); }, S_IO_CONTINUE, "15", ",;"},
        // The character that ends a number and the reply is pushed back, and the reply has ended.
        {"PrefixedEndedByTheLastCharacter", "  #Q17,", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The ',' that ends the number is also the reply's last byte: it is pushed back, so
             // Rest() still shows it, yet the read has met the reply's end and returns S_OK,
             // unlike the row before, where ",;" follows.
             int v = 0; hr = Scan(s, f, "%@Qd", &v); return Text(v); }, S_OK, "15", ","},
        {"BinaryPrefixed", "#B101", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             short v = 0; hr = Scan(s, f, "%@Bhd", &v); return Text(v); }, S_OK, "5", ""},
        {"WrongRadixLetter", "#X1F", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The radix letter must be the one the conversion names: "#X" fails and the X is
             // consumed, leaving "1F".
             int v = 9; hr = Scan(s, f, "%@Hd", &v); return Text(v); }, E_UNEXPECTED, "9", "1F"},
        {"PrefixWithoutDigits", "#H", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             int v = 9; hr = Scan(s, f, "%@Hd", &v); return Text(v); }, E_UNEXPECTED, "9", ""},
        // A "#" that ends the reply is refused without waiting for a letter.
        {"HashEndsTheReply", "#", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             int v = 9; hr = Scan(s, f, "%@Hd", &v); return Text(v); }, E_UNEXPECTED, "9", ""},
        {"HexSaturatesForAReal", "#H7FFFFFFF", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // For a real target, "#H7FFFFFFF" is refused while "#H7FFFFFFE" converts to exactly
             // 2147483646.
             double v = 9; hr = Scan(s, f, "%@Hlf", &v); return Text(v); }, E_UNEXPECTED, "9", ""},
        {"HexBelowSaturationForAReal", "#H7FFFFFFE", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             double v = 9; hr = Scan(s, f, "%@Hlf", &v); return Text(static_cast<long long>(v)); }, S_OK,
         "2147483646", ""},
        {"HexPrefixFillsTheWidth", "0x", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // Width 2 is used up by the "0x" prefix, leaving no digit, so the read fails.
             int v = 9; hr = Scan(s, f, "%2x", &v); return Text(v); }, E_UNEXPECTED, "9", ""},
        {"HexZero", "0", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             int v = 9; hr = Scan(s, f, "%x", &v); return Text(v); }, S_OK, "0", ""},
        {"HexWithAndWithoutPrefix", "0x1F 1F", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // %x takes hexadecimal with or without a "0x" prefix: both "0x1F" and "1F" give 31.
             int a = 0, b = 0; hr = Scan(s, f, "%x %x", &a, &b); return Text(a, b); }, S_OK, "31 31", ""},
        {"SixtyFourBitLimitSaturates", "9223372036854775807", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // For a 64-bit target the largest signed value, 9223372036854775807, is refused,
             // while -9223372036854775806 is stored.
             std::int64_t v = 9; hr = Scan(s, f, "%Id", &v); return Text(v); }, E_UNEXPECTED, "9", ""},
        {"SixtyFourBit", "-9223372036854775806", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             std::int64_t v = 9; hr = Scan(s, f, "%Id", &v); return Text(v); }, S_OK, "-9223372036854775806", ""},
        // Reals.
        {"RealEndsTheReply", "12.5", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             double v = 0; hr = Scan(s, f, "%lf", &v); return Text(v); }, S_OK, "12.5", ""},
        {"RealPushesBackItsEnd", "12.5V;", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The real stops at 'V', which is pushed back along with the rest of the reply
             // ("V;").
             double v = 0; hr = Scan(s, f, "%lf", &v); return Text(v); }, S_IO_CONTINUE, "12.5", "V;"},
        {"RealEndedByTheLastCharacter", "12.5V", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             double v = 0; hr = Scan(s, f, "%lf", &v); return Text(v); }, S_OK, "12.5", "V"},
        {"RealEndedByALastBlank", "12.5 ", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // A trailing blank ends the real as 'V' does in the row before: the reply has ended,
             // so the result is S_OK, though Rest() still holds the pushed-back byte.
             double v = 0; hr = Scan(s, f, "%lf", &v); return Text(v); }, S_OK, "12.5", " "},
        {"IntegerEndedByTheLastCharacter", "5V", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The second %d finds only 'V', the reply's last byte; the reply has ended, so the
             // read returns S_OK with b still 9, and 'V' stays unread.
             int a = 0, b = 9; hr = Scan(s, f, "%d%d", &a, &b); return Text(a, b); }, S_OK, "5 9", "V"},
        {"WidthReachedAtTheLastCharacter", "123", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             int v = 0; hr = Scan(s, f, "%3d", &v); return Text(v); }, S_OK, "123", ""},
        {"RealForms", "12.5e-3 -.5 +3E2", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // "12.5e-3" gives 0.0125, "-.5" gives -0.5, and "+3E2" stored into a float by %g
             // gives 300.
             double a = 0, b = 0; float c = 0; hr = Scan(s, f, "%lf%le%g", &a, &b, &c); return Text(a, b, c); },
         S_OK, "0.0125 -0.5 300", ""},
        {"RealOnlyASign", "-", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             double v = 9; hr = Scan(s, f, "%lf", &v); return Text(v); }, E_UNEXPECTED, "9", ""},
        {"RealNotANumber", "abc", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             double v = 9; hr = Scan(s, f, "%lf", &v); return Text(v); }, E_UNEXPECTED, "9", "abc"},
        {"DoubleOverflows", "1e999", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // A double overflow ("1e999") is refused, while underflow ("1e-999") stores 0 with
             // S_OK.
             double v = 9; hr = Scan(s, f, "%lf", &v); return Text(v); }, E_UNEXPECTED, "9", ""},
        {"DoubleUnderflowsToZero", "1e-999", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             double v = 9; hr = Scan(s, f, "%lf", &v); return Text(v); }, S_OK, "0", ""},
        {"FloatTooLarge", "1e39", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             float v = 9; hr = Scan(s, f, "%f", &v); return Text(v); }, E_UNEXPECTED, "9", ""},
        {"FloatInTheRefusedGap", "1e-40", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // 1e-40 is below the smallest normal float (about 1.18e-38) but not below the float
             // range, and is refused; 1e-320 lies below the float range and stores 0.
             float v = 9; hr = Scan(s, f, "%f", &v); return Text(v); }, E_UNEXPECTED, "9", ""},
        {"FloatBelowTheDoubleRange", "1e-320", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             float v = 9; hr = Scan(s, f, "%f", &v); return Text(v); }, S_OK, "0", ""},
        {"TwoRealsAroundALiteral", "1.5;2.5", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             double a = 0, b = 0; hr = Scan(s, f, "%lf;%lf", &a, &b); return Text(a, b); }, S_OK, "1.5 2.5", ""},
        // The walk.
        {"ReplyEndsBeforeTheSecondItem", "5", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The reply ends before the literal ',', which is no error: the result is S_OK and b
             // keeps 9.
             int a = 0, b = 9; hr = Scan(s, f, "%d,%d", &a, &b); return Text(a, b); }, S_OK, "5 9", ""},
        {"ReplyGoesOn", "5,6", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             int v = 0; hr = Scan(s, f, "%d", &v); return Text(v); }, S_IO_CONTINUE, "5", ",6"},
        {"LiteralMismatch", "CURR 5", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The first mismatching character of the literal, 'C', is consumed, so "URR 5" is
             // left.
             int v = 9; hr = Scan(s, f, "VOLT %d", &v); return Text(v); }, E_UNEXPECTED, "9", "URR 5"},
        {"LiteralWhiteSpaceMatchesAnyRun", "A  \t BCD", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The format's blank matches the whole run "  \t ", 'B' matches, and %c takes 'C',
             // leaving "D".
             char c = 0; hr = Scan(s, f, "A B%c", &c); return Text(c); }, S_IO_CONTINUE, "C", "D"},
        {"SuppressedTakesNoArgument", "1 2", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // %*d reads and drops 1 without taking a target, so &v goes to the second %d, which
             // reads 2.
             int v = 0; hr = Scan(s, f, "%*d%d", &v); return Text(v); }, S_OK, "2", ""},
        {"NumberAndQuotedMessage", "-100,\"Query INTERRUPTED\"", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // %$Ct takes the rest of the reply into a std::string, quotes included.
             int v = 0; std::string m; hr = Scan(s, f, "%d,%$Ct", &v, &m); return Text(v, m); }, S_OK,
         "-100 \"Query INTERRUPTED\"", ""},
        {"PercentLiteral", "50%!", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // "%%" matches one '%' in the reply, leaving "!".
             int v = 0; hr = Scan(s, f, "%d%%", &v); return Text(v); }, S_IO_CONTINUE, "50", "!"},
        // A reply that holds only its terminator gives no character.
        {"EmptyReplyIsNoInteger", "", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // With an empty reply a number conversion fails and its target keeps 9, while the
             // string rows below store an empty text with S_OK.
             int v = 9; hr = Scan(s, f, "%d", &v); return Text(v); }, E_UNEXPECTED, "9", ""},
        {"EmptyReplyIsNoReal", "", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             double v = 9; hr = Scan(s, f, "%lf", &v); return Text(v); }, E_UNEXPECTED, "9", ""},
        {"EmptyReplyIsAnEmptyString", "", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             char text[8] = "xxxxxxx"; hr = Scan(s, f, "%s", text); return std::string("<").append(text).append(">"); }, S_OK,
         "<>", ""},
        {"EmptyReplyIsAnEmptyBstr", "", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The BSTR target starts as "old" and ends empty, so the read replaces the caller's
             // string even when it takes nothing.
             BSTR wide = ::SysAllocString(L"old"); hr = Scan(s, f, "%$B[^\n]", &wide);
             const std::string text(wide, wide + ::SysStringLen(wide)); ::SysFreeString(wide);
             return std::string("<").append(text).append(">"); }, S_OK, "<>", ""},
        // Strings.
        {"WordStopsAtABlank", "  ab\tc d", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // %s stops at the blank but keeps the tab inside the word, storing "ab\tc".
             char t[16] = {}; hr = Scan(s, f, "%s", t); return std::string(t); }, S_IO_CONTINUE, "ab\tc", " d"},
        {"WordWidthDropsTheRest", "abcdefg hij", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // Width 5 into a char array stores "abcd" and its terminator; the rest of the word,
             // "efg", and the blank after it are dropped, leaving "hij".
             char t[16] = {}; hr = Scan(s, f, "%5s", t); return std::string(t); }, S_IO_CONTINUE, "abcd", "hij"},
        {"SetWidthCountsCharacters", "abcdefg", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The array is filled with 1s, so the result shows five characters and a terminator
             // in the sixth byte: a set's width counts characters only, unlike %s above.
             char t[6] = {1, 1, 1, 1, 1, 1}; hr = Scan(s, f, "%5[a-z]", t); return std::string(t, 6); },
         S_IO_CONTINUE, std::string("abcde\0", 6), "fg"},
        {"HashWidthAndCount", "abcdefghij", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // With %#s, n gives the buffer size in (8) and the characters stored out (7); "hij"
             // is dropped and the reply is taken to its end, so the result is S_OK.
             char t[16] = {}; int n = 8; hr = Scan(s, f, "%#s", &n, t); return Text(std::string(t), n); },
         S_OK, "abcdefg 7", ""},
        {"LineKeepsItsLineFeed", "ab\ncd", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // A line ending in the middle of a reply keeps its '\n', while in the row after next
             // a '\n' that is the reply's last byte is dropped.
             std::string t; hr = Scan(s, f, "%$CT", &t); return t; }, S_IO_CONTINUE, "ab\n", "cd"},
        {"Characters", "a bz", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // %3c takes three characters, blank included, and adds no terminator, so t[3] keeps
             // its 'x'.
             char t[4] = {'x', 'x', 'x', 'x'}; hr = Scan(s, f, "%3c", t); return std::string(t, 4); }, S_IO_CONTINUE,
         "a bx", "z"},
        {"DigitSet", "123A;", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             std::string t; hr = Scan(s, f, "%$C[0-9]", &t); return t; }, S_IO_CONTINUE, "123", "A;"},
        // A token whose stop character is the reply's last: the reply has ended, nothing is pushed back.
        {"SetStoppedByTheLastCharacter", "123A", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The stop character 'A' is the reply's last byte, so the result is S_OK and Rest()
             // is empty, unlike "DigitSet", where "A;" is left.
             std::string t; hr = Scan(s, f, "%$C[0-9]", &t); return t; }, S_OK, "123", ""},
        {"WordStoppedByALastBlank", "abc ", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The blank ends the first word; the second %$Cs finds nothing and b keeps "x", with
             // S_OK.
             std::string a, b = "x"; hr = Scan(s, f, "%$Cs%$Cs", &a, &b); return Text(a, b); }, S_OK, "abc x", ""},
        {"LineWithoutItsLastLineFeed", "ab\n", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             std::string t; hr = Scan(s, f, "%$CT", &t); return t; }, S_OK, "ab", ""},
        {"LineFeedAloneEndsTheReply", "\n", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             char t[4] = "xx"; hr = Scan(s, f, "%T", t); return std::string("<").append(t).append(">"); }, S_OK,
         "<>", ""},
        {"ExcludedCharacter", "12,3", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             std::string t; hr = Scan(s, f, "%$C[^,]", &t); return t; }, S_IO_CONTINUE, "12", ",3"},
        {"EmptySetTakesNothing", "abc", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // An empty set takes nothing yet replaces the string with an empty one, leaving the
             // whole reply.
             std::string t = "x"; hr = Scan(s, f, "%$C[]", &t); return std::string("<").append(t).append(">"); }, S_IO_CONTINUE, "<>", "abc"},
        {"NegatedEmptySetTakesAll", "a]b c", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // "[^]" excludes nothing, so it takes every byte, ']' and the blank included.
             std::string t; hr = Scan(s, f, "%$C[^]", &t); return t; }, S_OK, "a]b c", ""},
        {"BytesAboveAsciiAreNoWhiteSpace", "\xA0x\x85y z", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // Bytes 0xA0 and 0x85 are part of the word, so only the ASCII blank ends it.
             std::string t; hr = Scan(s, f, "%$Cs", &t); return t; }, S_IO_CONTINUE, "\xA0x\x85y", " z"},
        {"SetOfHighBytes", "\xE4\xF6x;", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             std::string t; hr = Scan(s, f, "%$C[\xE0-\xFF]", &t); return t; }, S_IO_CONTINUE, "\xE4\xF6", "x;"},
        {"BstrFromAWord", "VOLT 5", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             BSTR t = nullptr; hr = Scan(s, f, "%$Bs", &t);
             std::string text(t, t + ::SysStringLen(t)); ::SysFreeString(t); return text; }, S_IO_CONTINUE, "VOLT", " 5"},
        // Enums.
        {"BoolUpToTheLineEnd", "ON", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // "ON" gives -1 (VARIANT_TRUE); in the next row "OFFX" gives 0 with "X" left.
             VARIANT_BOOL v = 0; hr = Scan(s, f, "%{VARIANT_BOOL}[^\n]", &v); return Text(v); }, S_OK, "-1", ""},
        {"BoolTakesAtMostTheLongestKeyword", "OFFX", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             VARIANT_BOOL v = 5; hr = Scan(s, f, "%{VARIANT_BOOL}[^\n]", &v); return Text(v); }, S_IO_CONTINUE, "0",
         "X"},
        {"EnumDroppingQuotes", "\"FAST\";", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // Q drops the quotes before lookup, so "FAST" gives 1; with q in the next row the
             // quotes stay, the lookup fails with the formatter's NoValue code, and v keeps 9.
             long v = 9; hr = Scan(s, f, "%{QuorvelStroviOutputRiseEnum}Qs", &v); return Text(v); }, S_IO_CONTINUE, "1", ";"},
        {"EnumKeepingQuotes", "\"FAST\" ", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             long v = 9; hr = Scan(s, f, "%{QuorvelStroviOutputRiseEnum}qs", &v); return Text(v); },
         CFakeEnumFormatter::NoValue, "9", " "},
        {"EnumWord", " SLOW 1", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // "SLOW" gives 0, then %d reads the 1 after the blank.
             long v = 9; int n = 0; hr = Scan(s, f, "%{QuorvelStroviOutputRiseEnum}s%d", &v, &n); return Text(v, n); },
         S_OK, "0 1", ""},
        {"BoolList", "ON,OFF,ON", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // A count of 2 stores two elements and consumes the separator after the second,
             // leaving "ON".
             short v[2] = {5, 5}; hr = Scan(s, f, "%{VARIANT_BOOL},2s", v); return Text(v[0], v[1]); },
         S_IO_CONTINUE, "-1 0", "ON"},
        {"BoolListUnquotesItsElements", "'ON', OFF", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // Quotes around an element are dropped and the blank after the comma skipped, giving
             // [-1,0].
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%{VARIANT_BOOL},$Ss", &a);
             const std::string t = ArrayText<short>(a); ::SafeArrayDestroy(a); return t; }, S_OK, "[-1,0]", ""},
        {"EnumListUnknownKeyword", "SLOW,MEDIUM,FAST", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // "MEDIUM" is no keyword: the first element is stored, the rest keep 9, "MEDIUM," is
             // consumed, and the formatter's failure is the result.
             long v[3] = {9, 9, 9}; hr = Scan(s, f, "%{QuorvelStroviOutputRiseEnum},3s", v);
             return Text(v[0], v[1], v[2]); }, CFakeEnumFormatter::NoValue, "0 9 9", "FAST"},
        // Number lists.
        {"IntegerListIntoANewArray", "1 , 2,3", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The caller's 7-element array is replaced by one that holds exactly the three
             // elements read.
             SAFEARRAY* a = ::SafeArrayCreateVector(VT_I4, 0, 7); hr = Scan(s, f, "%,$Sd", &a);
             const std::string t = ArrayText<long>(a); ::SafeArrayDestroy(a); return t; }, S_OK, "[1,2,3]", ""},
        {"ListEndsAtAnotherCharacter", "1;2", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // ';' is no separator here: the list ends after 1 and the ';' is consumed, leaving
             // "2".
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%,$Sd", &a);
             const std::string t = ArrayText<long>(a); ::SafeArrayDestroy(a); return t; }, S_IO_CONTINUE, "[1]", "2"},
        {"ListEndsAtItsCount", "1,2,3", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             long v[3] = {9, 9, 9}; hr = Scan(s, f, "%,2d", v); return Text(v[0], v[1], v[2]); }, S_IO_CONTINUE,
         "1 2 9", "3"},
        {"ListCountHolder", "1,2,3", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // n gives the most elements taken (10) in and the number read (3) out.
             long v[10] = {}; int n = 10; hr = Scan(s, f, "%,#d", &n, v); return Text(n, v[2]); }, S_OK, "3 3", ""},
        {"ListWithoutCountTakesNothing", "1,2", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // A list with neither a count nor $S has nowhere to stop, so it fails before taking
             // anything.
             long v[2] = {9, 9}; hr = Scan(s, f, "%,d", v); return Text(v[0]); }, E_UNEXPECTED, "9", "1,2"},
        {"SuppressedListDropsAll", "1,2,3", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             hr = Scan(s, f, "%*,$Sd"); return std::string(); }, S_OK, "", ""},
        {"FailedListKeepsTheCallersArray", "1,x", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // On failure the target still points at the caller's array; Text(kept) prints "1"
             // when it does.
             SAFEARRAY* old = ::SafeArrayCreateVector(VT_I4, 0, 1); SAFEARRAY* a = old;
             hr = Scan(s, f, "%,$Sd", &a); const bool kept = a == old; ::SafeArrayDestroy(a); return Text(kept); },
         E_UNEXPECTED, "1", "x"},
        {"RealListOfDoubles", "1.5,2.5,3.5", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%,$Sle", &a);
             const std::string t = ArrayText<double>(a); ::SafeArrayDestroy(a); return t; }, S_OK, "[1.5,2.5,3.5]", ""},
        {"BlankSeparatedList", "1 2  3", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%(s)$Shd", &a);
             const std::string t = ArrayText<short>(a); ::SafeArrayDestroy(a); return t; }, S_OK, "[1,2,3]", ""},
        // White space among the separators: white space before a separator is passed over first.
        {"BlankBeforeACommaAmongTheSeparators", "1.5 , 2.5", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // With a blank among the separators, blanks before a comma are passed over, so "1.5 ,
             // 2.5" gives two elements.
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%(,s)$Sle", &a);
             const std::string t = ArrayText<double>(a); ::SafeArrayDestroy(a); return t; }, S_OK, "[1.5,2.5]", ""},
        {"BlankBeforeASemicolonAmongTheSeparators", "10 ;20", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%(;s)$Sd", &a);
             const std::string t = ArrayText<long>(a); ::SafeArrayDestroy(a); return t; }, S_OK, "[10,20]", ""},
        {"TabBeforeACommaAmongTheSeparators", "1\t,2", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%(,t)$Sd", &a);
             const std::string t = ArrayText<long>(a); ::SafeArrayDestroy(a); return t; }, S_OK, "[1,2]", ""},
        {"BlanksEndingABlankSeparatedList", "5  ", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%(s)$Sd", &a);
             const std::string t = ArrayText<long>(a); ::SafeArrayDestroy(a); return t; }, S_OK, "[5]", ""},
        {"BlanksEndingACommaList", "5 ,6  ", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%,$Sd", &a);
             const std::string t = ArrayText<long>(a); ::SafeArrayDestroy(a); return t; }, S_OK, "[5,6]", ""},
        // A separator that ends the reply ends the list there; it ended the last number, which
        // pushed it back.
        {"SeparatorEndsANumberList", "1,2,", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The trailing ',' is the reply's last byte: the list ends there with S_OK and the
             // comma is pushed back, so Rest() shows ",".
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%,$Sd", &a);
             const std::string t = ArrayText<long>(a); ::SafeArrayDestroy(a); return t; }, S_OK, "[1,2]", ","},
        {"SeparatorEndsACountedList", "1,2,", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // n goes from 3 to 2 and v[2] keeps 9.
             long v[3] = {9, 9, 9}; int n = 3; hr = Scan(s, f, "%,#d", &n, v); return Text(n, v[0], v[1], v[2]); },
         S_OK, "2 1 2 9", ","},
        {"SeparatorEndsARealList", "1.5,", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%,$Sle", &a);
             const std::string t = ArrayText<double>(a); ::SafeArrayDestroy(a); return t; }, S_OK, "[1.5]", ","},
        // String lists.
        {"QuotedElementsDroppingQuotes", "\"a,b\",\"c\"", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // ArrayText joins elements with commas, so "[a,b,c]" is two elements, "a,b" and "c":
             // a comma inside quotes does not split.
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%,$S$BQs", &a);
             const std::string t = ArrayText<BSTR>(a); ::SafeArrayDestroy(a); return t; }, S_OK, "[a,b,c]", ""},
        {"QuotedElementsKeepingQuotes", "\"a,b\",\"c\"", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%,$S$Bqs", &a);
             const std::string t = ArrayText<BSTR>(a); ::SafeArrayDestroy(a); return t; }, S_OK,
         "[\"a,b\",\"c\"]", ""},
        {"UnquotedListSplitsInsideQuotes", "\"a,b\",\"c\"", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // Without Q or q, quotes are ordinary characters, so "\"a,b\",\"c\"" splits into
             // three elements and the second is b".
             std::string v[4]; int n = 4; hr = Scan(s, f, "%,#$Cs", &n, v); return Text(n, v[1]); }, S_OK,
         "3 b\"", ""},
        {"CommaAndBlankSeparators", "A , B", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             std::string v[3]; int n = 3; hr = Scan(s, f, "%(,s)#$Cs", &n, v); return Text(n, v[0], v[1]); }, S_OK,
         "2 A B", ""},
        {"BlankAloneSeparates", "A B", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             std::string v[3]; int n = 3; hr = Scan(s, f, "%(s)#$Cs", &n, v); return Text(n, v[0], v[1]); }, S_OK,
         "2 A B", ""},
        {"CommaAndBlankSeparatorsEndingTheReply", "A , B ", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             std::string v[3]; int n = 3; hr = Scan(s, f, "%(,s)#$Cs", &n, v); return Text(n, v[0], v[1]); }, S_OK,
         "2 A B", ""},
        {"SeparatorAloneIsOneEmptyElement", ":", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // A lone separator gives one empty element, and v[1] keeps "x".
             std::string v[3] = {"x", "x", "x"}; int n = 3; hr = Scan(s, f, "%(:)#$Cs", &n, v);
             return Text(n, "<" + v[0] + ">", v[1]); }, S_OK, "1 <> x", ""},
        {"SeparatorEndsAStringList", "a,b,", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // Unlike number lists, the trailing separator of a string or enum list is consumed,
             // so Rest() is empty.
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%,$S$Bs", &a);
             const std::string t = ArrayText<BSTR>(a); ::SafeArrayDestroy(a); return t; }, S_OK, "[a,b]", ""},
        {"SeparatorEndsAnEnumList", "ON,OFF,", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%{VARIANT_BOOL},$Ss", &a);
             const std::string t = ArrayText<short>(a); ::SafeArrayDestroy(a); return t; }, S_OK, "[-1,0]", ""},
        {"BlankAloneSeparatesEnums", "ON OFF ", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%{VARIANT_BOOL}(s)$Ss", &a);
             const std::string t = ArrayText<short>(a); ::SafeArrayDestroy(a); return t; }, S_OK, "[-1,0]", ""},
        {"PlainListWidthEndsTheList", "ABCDEFG,H", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The width cuts the first element to "ABCDE" and ends the list there: n is 1, b
             // keeps "none", and "FG,H" is left.
             char a[6] = {}, b[6] = "none"; char* v[2] = {a, b}; int n = 2;
             hr = Scan(s, f, "%5,#s", &n, v); return Text(n, a, b); }, S_IO_CONTINUE, "1 ABCDE none", "FG,H"},
        // A narrow-string list has no SAFEARRAY form: the caller's array is left as it is.
        {"NarrowListRefusesASafeArray", "a,b", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The SAFEARRAY stays the caller's and can still be destroyed, and nothing of the
             // reply is consumed.
             SAFEARRAY* old = ::SafeArrayCreateVector(VT_BSTR, 0, 1); SAFEARRAY* a = old;
             hr = Scan(s, f, "%,$S$Cs", &a); const bool kept = a == old && ::SafeArrayDestroy(a) == S_OK;
             return Text(kept); }, E_UNEXPECTED, "1", "a,b"},
        {"PlainListRefusesASafeArray", "a,b", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             SAFEARRAY* old = ::SafeArrayCreateVector(VT_BSTR, 0, 1); SAFEARRAY* a = old;
             hr = Scan(s, f, "%5,$Ss", &a); const bool kept = a == old && ::SafeArrayDestroy(a) == S_OK;
             return Text(kept); }, E_UNEXPECTED, "1", "a,b"},
        // Blocks and raw bytes.
        {"BlockIntoTheArray", "#15ABCDE", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // "#15" is a definite block header: one length digit, length 5. n gives the capacity
             // (10) in and the length (5) out. The row expects S_IO_CONTINUE though Rest() is
             // empty.
             char t[10] = {}; int n = 10; hr = Scan(s, f, "%#b", &n, t); return Text(std::string(t), n); },
         S_IO_CONTINUE, "ABCDE 5", ""},
        {"BlockLargerThanTheArray", "#15ABCDE,7", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // A capacity of 3 stores "ABC", n still reports the block's length 5, and the two
             // extra bytes are skipped, so ",%d" then reads 7.
             char t[4] = {}; int n = 3, v = 0; hr = Scan(s, f, "%#b,%d", &n, t, &v);
             return Text(std::string(t), n, v); }, S_OK, "ABC 5 7", ""},
        {"BlockIntoASafeArray", "#15ABCDE", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // n=3 limits the new array to 3 bytes and the rest of the payload is dropped; with
             // n=0 in the next row all 5 bytes are kept.
             SAFEARRAY* a = nullptr; int n = 3; hr = Scan(s, f, "%#$Sb", &n, &a);
             const std::string t = ArrayText<std::uint8_t>(a); ::SafeArrayDestroy(a); return Text(t, n); }, S_OK,
         "[65,66,67] 3", ""},
        {"BlockIntoASafeArrayWithoutLimit", "#15ABCDE", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             SAFEARRAY* a = nullptr; int n = 0; hr = Scan(s, f, "%#$Sb", &n, &a);
             const std::string t = ArrayText<std::uint8_t>(a); ::SafeArrayDestroy(a); return Text(t, n); }, S_OK,
         "[65,66,67,68,69] 5", ""},
        {"ShortBlockDropsItsPartialElement", "#15\x12\x34\x56\x78\x9A", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // Five payload bytes give two whole 16-bit elements, 0x1234 and 0x5678, and n=2; the
             // fifth byte is dropped.
             std::int16_t t[4] = {}; int n = 4; hr = Scan(s, f, "%#hb", &n, t);
             std::ostringstream o; o << std::hex << t[0] << ' ' << t[1] << ' ' << n; return o.str(); },
         S_IO_CONTINUE, "1234 5678 2", ""},
        {"BlockAfterABlank", " #15ABCDE", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // A block is not preceded by skipped white space: the blank is consumed and the read
             // fails, leaving the block.
             char t[10] = {}; hr = Scan(s, f, "%10b", t); return std::string(t); }, E_UNEXPECTED, "", "#15ABCDE"},
        {"BlockWithoutCapacity", "#15ABCDE", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // %b with neither a width nor '#' has no capacity and fails after reading the header,
             // leaving the payload.
             char t[10] = {}; hr = Scan(s, f, "%b", t); return std::string(t); }, E_UNEXPECTED, "", "ABCDE"},
        {"SuppressedBlockCountsWhatItHeld", "#15ABCDE;1", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // A suppressed block still takes n and writes its length, 5, so ";%d" then reads 1.
             int n = 0, v = 0; hr = Scan(s, f, "%*#b;%d", &n, &v); return Text(n, v); }, S_OK, "5 1", ""},
        {"DigitCountNotADigit", "#X5ABCDE", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             char t[10] = {}; hr = Scan(s, f, "%10b", t); return std::string(t); }, E_UNEXPECTED, "", "5ABCDE"},
        {"LengthDigitNotADigit", "#2-5ABCDE", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             char t[10] = {}; hr = Scan(s, f, "%10b", t); return std::string(t); }, E_UNEXPECTED, "", "5ABCDE"},
        {"HeaderEndsTheReply", "#2", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             char t[10] = {}; hr = Scan(s, f, "%10b", t); return std::string(t); }, E_UNEXPECTED, "", ""},
        // A definite block of length 0 is empty: what follows it is no payload.
        {"EmptyDefiniteBlock", "#10,5", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // "#10" announces length 0, so ",5" is read by the literal and %d.
             char t[10] = {}; int n = 10, v = 0; hr = Scan(s, f, "%#b,%d", &n, t, &v); return Text(n, v); }, S_OK,
         "0 5", ""},
        // What the instrument announces drives no allocation: storage grows with what arrives.
        {"HugeAnnouncedBlock", "#9999999999AB", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The header announces 9999999999 bytes, but the array holds only what arrives: 'A',
             // 'B' and the terminator byte 10, after which the reply ends.
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%$Sb", &a);
             const std::string t = ArrayText<std::uint8_t>(a); ::SafeArrayDestroy(a); return t; }, S_OK,
         "[65,66,10]", ""},
        {"NegativeCapacity", "#15ABCDE", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // A negative capacity is refused with E_INVALIDARG before anything is consumed, and n
             // keeps -5.
             char t[4] = {}; int n = -5; hr = Scan(s, f, "%#b", &n, t); return Text(n); }, E_INVALIDARG, "-5",
         "#15ABCDE"},
        {"IndefiniteBlockToTheEnd", "#0ABC", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // "#0" starts an indefinite block, which runs to the reply's end and includes the
             // terminator byte 10.
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%$Sb", &a);
             const std::string t = ArrayText<std::uint8_t>(a); ::SafeArrayDestroy(a); return t; }, S_OK,
         "[65,66,67,10]", ""},
        {"RawLittleEndian", "\x12\x34", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // !ol reads the bytes 0x12 0x34 little-endian into 0x3412; !ob in the next row, and
             // %hy with no byte-order flag, give 0x1234.
             std::int16_t v = 0; hr = Scan(s, f, "%1!olhy", &v); std::ostringstream o; o << std::hex << v;
             return o.str(); }, S_IO_CONTINUE, "3412", ""},
        {"RawBigEndian", "\x12\x34\x12\x34", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             std::int16_t v[2] = {}; hr = Scan(s, f, "%1!obhy%1hy", &v[0], &v[1]); std::ostringstream o;
             o << std::hex << v[0] << ' ' << v[1]; return o.str(); }, S_IO_CONTINUE, "1234 1234", ""},
        {"RawOlReadsBytes", "AB", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             char v[2] = {}; hr = Scan(s, f, "%2!oly", v); return std::string(v, 2); }, S_IO_CONTINUE, "AB", ""},
    };
}

// Each row is run under every Delivery, and a test passes only when all four give the same result,
// stored text and rest.
class FormattedReadTableTest : public ::testing::TestWithParam<std::tuple<ReadRow, Delivery>> {};

TEST_P(FormattedReadTableTest, StoresReportsAndLeavesTheRest) {
    // CReplySource serves row.reply through the given delivery; its buffer is the IIoBuffer the
    // read uses.
    const auto& [row, delivery] = GetParam();
    CReplySource source(row.reply, delivery);
    CFakeEnumFormatter formatter;
    // hr starts at E_FAIL, so a run that never sets it fails the result check.
    HRESULT hr = E_FAIL;
    const std::string stored = row.run(source.buffer, &formatter, hr);
    EXPECT_EQ(row.result, hr) << std::hex << hr;
    EXPECT_EQ(row.stored, stored);
    EXPECT_EQ(row.rest, source.Rest());
}

std::string RowName(const ::testing::TestParamInfo<std::tuple<ReadRow, Delivery>>& info) {
    // The names are indexed by the Delivery value, so they must follow the enum's order.
    static const char* const names[] = {"Whole", "BytePerRead", "SmallBuffer", "TerminatorApart"};
    return std::string(std::get<0>(info.param).name) + "_" + names[static_cast<int>(std::get<1>(info.param))];
}

auto EveryDelivery() {
    return ::testing::Values(Delivery::Whole, Delivery::BytePerRead, Delivery::SmallBuffer, Delivery::TerminatorApart);
}

INSTANTIATE_TEST_SUITE_P(Replies, FormattedReadTableTest,
                         ::testing::Combine(::testing::ValuesIn(Rows()), EveryDelivery()), RowName);

// Replies longer than the 4096-byte read buffer: numbers and words that straddle its boundary,
// and a buffer that ends exactly where the reply's data does, its terminator still to come.
TEST(FormattedReadBoundaryTest, ListStraddlingTheBuffer) {
    // 1500 multiples of 7 joined by commas, longer than the buffer, so elements straddle a refill.
    std::string reply;
    for (int i = 0; i < 1500; ++i) reply.append(i ? "," : "").append(std::to_string(i * 7));
    ASSERT_GT(reply.size(), static_cast<std::size_t>(CInstrBuffer::DefaultCapacity));
    for (Delivery delivery : {Delivery::Whole, Delivery::TerminatorApart}) {
        CReplySource source(reply, delivery);
        SAFEARRAY* array = nullptr;
        // The count gives the most elements taken in and the number read out.
        int count = 2000;  // the most elements taken, and then the number read
        ASSERT_EQ(S_OK, Scan(source.buffer, nullptr, "%,#$Sd", &count, &array));
        EXPECT_EQ(1500, count);
        long* data = nullptr;
        ASSERT_EQ(S_OK, ::SafeArrayAccessData(array, reinterpret_cast<void**>(&data)));
        for (int i = 0; i < 1500; ++i) ASSERT_EQ(i * 7, data[i]) << i;
        ::SafeArrayUnaccessData(array);
        ::SafeArrayDestroy(array);
    }
}

// Number lists whose elements are mostly taken a run at a time from the buffered reply: what
// stops a run (a sign, blanks, another separator, a value out of range, the count, the width)
// leaves the element to the reader that takes one at a time, with the same result.
std::vector<ReadRow> RunRows() {
    // Returns a row function that reads a long list into a new array; the format is a string
    // literal, so capturing its pointer is enough.
    const auto integers = [](const char* format) {
        return [format](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
            SAFEARRAY* a = nullptr; hr = Scan(s, f, format, &a);
            const std::string t = ArrayText<long>(a); ::SafeArrayDestroy(a); return t; };
    };
    const auto doubles = [](const char* format) {
        return [format](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
            SAFEARRAY* a = nullptr; hr = Scan(s, f, format, &a);
            const std::string t = ArrayText<double>(a); ::SafeArrayDestroy(a); return t; };
    };
    // An element out of its type fails the whole list: "2147483648" does not fit a 32-bit long,
    // the array stays null, and the failing element is consumed, leaving ",4".
    return {
        {"Integers", "10,-2,300,4", integers("%,$Sd"), S_OK, "[10,-2,300,4]", ""},
        {"PlusSignAndBlanks", "1,+2, 3 ,4,5", integers("%,$Sd"), S_OK, "[1,2,3,4,5]", ""},
        {"SeveralSeparators", "1;2:3,4", integers("%(,;:)$Sd"), S_OK, "[1,2,3,4]", ""},
        {"IntegerEndingInAPoint", "1,2.5,3", integers("%,$Sd"), S_IO_CONTINUE, "[1,2]", "5,3"},
        {"IntegerOutOfItsType", "1,2,2147483648,4", integers("%,$Sd"), E_UNEXPECTED, "null", ",4"},
        {"ShortOutOfItsType", "1,-32769,3", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%,$Shd", &a);
             const std::string t = ArrayText<short>(a); ::SafeArrayDestroy(a); return t; }, E_UNEXPECTED, "null", ",3"},
        {"SaturatedInteger64", "1,-9223372036854775808,3", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The smallest 64-bit value is refused like the largest in
             // "SixtyFourBitLimitSaturates"; Text(none) prints "1" when no array was made.
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%,$SId", &a); const bool none = a == nullptr;
             ::SafeArrayDestroy(a); return Text(none); }, E_UNEXPECTED, "1", ",3"},
        {"HexadecimalElements", "1f,0x10,7", integers("%,$Sx"), S_OK, "[31,16,7]", ""},
        {"WidthCutsAnElement", "1,12345,7", integers("%3,$Sd"), S_IO_CONTINUE, "[1,123]", "5,7"},
        {"CountWithinARun", "1,2,3,4", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             // The count of 3 stops the list inside the buffered text, leaving "4".
             long v[3] = {9, 9, 9}; hr = Scan(s, f, "%,3d", v); return Text(v[0], v[1], v[2]); }, S_IO_CONTINUE,
         "1 2 3", "4"},
        {"Reals", "1.5,-2e3,.25,-.5,7", doubles("%,$Slf"), S_OK, "[1.5,-2000,0.25,-0.5,7]", ""},
        {"InfiniteReal", "1,1e999,2", doubles("%,$Slf"), E_UNEXPECTED, "null", ",2"},
        {"FloatOutOfRange", "1,1e39,2", [](IIoBuffer& s, IEnumFormatter* f, HRESULT& hr) {
             SAFEARRAY* a = nullptr; hr = Scan(s, f, "%,$Sf", &a);
             const std::string t = ArrayText<float>(a); ::SafeArrayDestroy(a); return t; }, E_UNEXPECTED, "null", ",2"},
        {"RealFollowedByText", "1.5,2.5V1", doubles("%,$Slf"), S_IO_CONTINUE, "[1.5,2.5]", "1"},
        {"RealsStartingWithASignOrAPoint", "-.5,.5,-1,-0.", doubles("%,$Slf"), S_OK, "[-0.5,0.5,-1,-0]", ""},
        {"NoNumberBehindASeparator", "1,-nan,2", doubles("%,$Slf"), E_UNEXPECTED, "null", "nan,2"},
        {"InfinityBehindASeparator", "1,inf,2", doubles("%,$Slf"), E_UNEXPECTED, "null", "inf,2"},
    };
}

INSTANTIATE_TEST_SUITE_P(ListRuns, FormattedReadTableTest,
                         ::testing::Combine(::testing::ValuesIn(RunRows()), EveryDelivery()), RowName);

// Comma-separated lists of count reals and integers of every length and sign, with the values
// from_chars makes of their elements; with long reals, every 97th real is one of 80 characters.
struct NumberLists {
    // The lists' texts, and the values each element must read back as.
    std::string reals, integers;
    std::vector<double> realValues;
    std::vector<long> integerValues;
};

// Real i is ±(1 + 0.0013337·i) scaled by 1e-3 when i%7==0, else by 1e3: i=0 gives 0.001 and i=1
// gives -1001.3337. When longReals is set, each i with i%97==5 uses "0." plus 70 zeros and
// "12345678", 80 characters.
NumberLists MakeNumberLists(int count, bool longReals) {
    NumberLists lists;
    char number[32];
    for (int i = 0; i < count; ++i) {
        std::string real;
        if (longReals && i % 97 == 5) {
            real = "0." + std::string(70, '0') + "12345678";
        } else {
            const double value = (i % 2 ? -1.0 : 1.0) * (1.0 + i * 0.0013337) * (i % 7 == 0 ? 1e-3 : 1e3);
            real.assign(number, std::to_chars(number, number + sizeof number, value).ptr);
        }
        lists.reals.append(i ? "," : "").append(real);
        lists.realValues.push_back(0);
        // Each expected real is what from_chars makes of the exact text, so correct rounding is
        // the standard.
        std::from_chars(real.data(), real.data() + real.size(), lists.realValues.back());
        // The product wraps modulo 2^32 before the modulo 2147483647, so each value fits a 32-bit
        // long. It is negative unless i%3==0: i=1 gives -506952114.
        const long integer = (i % 3 ? -1L : 1L) * static_cast<long>((i * 2654435761u) % 2147483647u);
        lists.integers.append(i ? "," : "").append(number, std::to_chars(number, number + sizeof number, integer).ptr);
        lists.integerValues.push_back(integer);
    }
    return lists;
}

// Long lists of reals and integers, into a new array and into the caller's, hold exactly what
// from_chars makes of each element, whichever side of a buffer boundary it lies on.
TEST(FormattedReadBoundaryTest, LongListsHoldEveryValue) {
    // 3000 reals must give a new array with upper bound 2999, each equal to its from_chars value.
    const auto [reals, integers, realValues, integerValues] = MakeNumberLists(3000, false);
    for (Delivery delivery : {Delivery::Whole, Delivery::TerminatorApart}) {
        CReplySource realSource(reals, delivery);
        SAFEARRAY* array = nullptr;
        ASSERT_EQ(S_OK, Scan(realSource.buffer, nullptr, "%,$Slf", &array));
        double* data = nullptr;
        ASSERT_EQ(S_OK, ::SafeArrayAccessData(array, reinterpret_cast<void**>(&data)));
        LONG upper = -1;
        ::SafeArrayGetUBound(array, 1, &upper);
        EXPECT_EQ(2999, upper);
        for (int i = 0; i < 3000; ++i) ASSERT_EQ(realValues[static_cast<std::size_t>(i)], data[i]) << i;
        ::SafeArrayUnaccessData(array);
        ::SafeArrayDestroy(array);

        CReplySource integerSource(integers, delivery);
        std::vector<long> values(3001, 9);
        // A count of 2999 over 3000 integers stores 2999, leaves values[2999] at its 9, consumes
        // the comma after the last one stored, and leaves the last integer's text.
        ASSERT_EQ(S_IO_CONTINUE, Scan(integerSource.buffer, nullptr, "%,2999d", values.data()));
        for (int i = 0; i < 2999; ++i) ASSERT_EQ(integerValues[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(9, values[2999]);
        EXPECT_EQ(std::to_string(integerValues[2999]), integerSource.Rest());
    }
}

// Long lists cut by the device's reads and by the end of read buffers of several sizes: wherever
// a cut falls (inside a number, behind it, inside a long number of 80 characters), every element
// holds what from_chars makes of it and the reply's end is found. A device failure while a list
// is read fails the read.
TEST(FormattedReadBoundaryTest, ListsReadAlikeWhereverTheReplyIsCut) {
    const auto [reals, integers, realValues, integerValues] = MakeNumberLists(700, true);
    // Builds a device with its termination character disabled and a buffer of the given capacity,
    // then cuts the message, terminator included, into pieces of the given size. Every piece but
    // the last is queued as a part and the last as the reply's end.
    const auto read = [](const std::string& reply, long capacity, std::size_t piece, const char* format) {
        CFakeLowLevelIo device;
        device.terminationCharacterEnabled = false;
        CFakeErrorReporter reporter;
        CInstrBuffer buffer(device, reporter, "\n", "\n", capacity);
        const std::string message = reply + "\n";
        for (std::size_t at = 0; at < message.size(); at += piece) {
            const std::string part = message.substr(at, piece);
            if (at + piece < message.size()) {
                device.QueuePart(part);
            } else {
                device.QueueReply(part);
            }
        }
        SAFEARRAY* array = nullptr;
        const HRESULT hr = Scan(buffer, nullptr, format, &array);
        std::vector<double> values;
        // Elements are read back as doubles, so both lists compare with one vector type; integers
        // below 2^31 convert exactly.
        if (array) {
            LONG upper = -1;
            ::SafeArrayGetUBound(array, 1, &upper);
            for (LONG i = 0; i <= upper; ++i) {
                double real = 0;
                long integer = 0;
                if (std::string(format) == "%,$Slf") {
                    ::SafeArrayGetElement(array, &i, &real);
                } else {
                    ::SafeArrayGetElement(array, &i, &integer);
                    real = static_cast<double>(integer);
                }
                values.push_back(real);
            }
            ::SafeArrayDestroy(array);
        }
        // Every queued piece must have been read, so the reply's end was found.
        EXPECT_EQ(0u, device.PendingReplies());
        return std::make_pair(hr, values);
    };
    const std::vector<double> integersAsReals(integerValues.begin(), integerValues.end());
    // Capacities of 16 and 100 are shorter than the 80-character reals, so one number spans
    // several buffer refills.
    for (long capacity : {16L, 100L, 4096L}) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4095}, std::size_t{4097}, reals.size() + 1}) {
            const std::string where = "capacity " + std::to_string(capacity) + ", device reads of " + std::to_string(piece);
            const auto [realResult, realsRead] = read(reals, capacity, piece, "%,$Slf");
            EXPECT_EQ(S_OK, realResult) << where;
            EXPECT_EQ(realValues, realsRead) << where;
            const auto [integerResult, integersRead] = read(integers, capacity, piece, "%,$Sd");
            EXPECT_EQ(S_OK, integerResult) << where;
            EXPECT_EQ(integersAsReals, integersRead) << where;
        }
    }

    CFakeLowLevelIo device;
    device.terminationCharacterEnabled = false;
    CFakeErrorReporter reporter;
    CInstrBuffer buffer(device, reporter, "\n", "\n");
    // 5000 characters arrive, then every further device read fails with E_ABORT; the read must
    // return E_ABORT and make no array.
    device.QueuePart(reals.substr(0, 5000));
    // The device keeps failing, as a broken connection does.
    for (int i = 0; i < 3; ++i) device.QueueReadFailure(E_ABORT);
    SAFEARRAY* array = nullptr;
    EXPECT_EQ(E_ABORT, Scan(buffer, nullptr, "%,$Slf", &array));
    EXPECT_EQ(nullptr, array);
}

// A list that ends at a character the buffer holds (a character no element holds, the count, the
// width) needs nothing more of the device, even when the message goes on and its rest never comes:
// the list is read whole with the one device read that brought it.
TEST(FormattedReadBoundaryTest, ListEndingInsideAMessageThatGoesOnWaitsForNothingMore) {
    // Returns a row function reading into a new array of reals or longs.
    const auto newArray = [](const char* format, bool real) {
        return [format, real](IIoBuffer& s, HRESULT& hr) {
            SAFEARRAY* a = nullptr;
            hr = Scan(s, nullptr, format, &a);
            const std::string t = real ? ArrayText<double>(a) : ArrayText<long>(a);
            ::SafeArrayDestroy(a);
            return t;
        };
    };
    struct Case {
        const char* part;
        std::function<std::string(IIoBuffer&, HRESULT&)> run;
        std::string stored;
    };
    // Each part ends its list at a byte already buffered: ';' (no separator), '.' (ends an
    // integer), width 3, or the count of 3. Each part has no terminator, so the message goes on.
    const Case cases[] = {
        {"1,2,3;V", newArray("%,$Sd", false), "[1,2,3]"},
        {"1,2,3.5", newArray("%,$Sd", false), "[1,2,3]"},
        {"1.5,2.5,3e5;V", newArray("%,$Slf", true), "[1.5,2.5,300000]"},
        {"1,12345", newArray("%3,$Sd", false), "[1,123]"},
        {"1,2,3,4", [](IIoBuffer& s, HRESULT& hr) {
             long v[3] = {9, 9, 9}; hr = Scan(s, nullptr, "%,3d", v); return Text(v[0], v[1], v[2]); }, "1 2 3"},
    };
    for (const Case& c : cases) {
        CFakeLowLevelIo device;
        device.terminationCharacterEnabled = false;
        CFakeErrorReporter reporter;
        CInstrBuffer buffer(device, reporter, "\n", "\n");
        device.QueuePart(c.part);
        HRESULT hr = E_FAIL;
        EXPECT_EQ(c.stored, c.run(buffer, hr)) << c.part;
        EXPECT_EQ(S_IO_CONTINUE, hr) << c.part;
        // Exactly one device call means the list was completed without asking for the rest of the
        // message.
        EXPECT_EQ(1u, device.Calls().size()) << c.part;
    }
}

// A device read that brings nothing while a number is cut leaves the number whole.
TEST(FormattedReadBoundaryTest, EmptyDeviceReadInsideANumber) {
    CFakeLowLevelIo device;
    device.terminationCharacterEnabled = false;
    CFakeErrorReporter reporter;
    CInstrBuffer buffer(device, reporter, "\n", "\n");
    // The number 23 is cut by a read that brings nothing and continues with "4", so the elements
    // are 1, 234 and 5.
    device.QueuePart("1,23");
    device.QueuePart("");
    device.QueueReply("4,5\n");
    SAFEARRAY* array = nullptr;
    EXPECT_EQ(S_OK, Scan(buffer, nullptr, "%,$Sd", &array));
    EXPECT_EQ("[1,234,5]", ArrayText<long>(array));
    ::SafeArrayDestroy(array);
}

TEST(FormattedReadBoundaryTest, ReplyFillingTheBufferExactly) {
    // A word exactly as long as the buffer fills it; a second device call is needed to reach the
    // terminator, so two calls are expected.
    const std::string word(CInstrBuffer::DefaultCapacity, 'a');
    CReplySource whole(word, Delivery::Whole);
    std::string text;
    EXPECT_EQ(S_OK, Scan(whole.buffer, nullptr, "%$Cs", &text));
    EXPECT_EQ(word, text);
    EXPECT_EQ(2u, whole.device.Calls().size());

    CReplySource characters(word + "5", Delivery::Whole);
    std::string taken(CInstrBuffer::DefaultCapacity, '\0');
    int value = 0;
    // %4096c takes exactly the buffer's worth of characters, then %d reads the 5 from the next
    // refill.
    EXPECT_EQ(S_OK, Scan(characters.buffer, nullptr, "%4096c%d", taken.data(), &value));
    EXPECT_EQ(word, taken);
    EXPECT_EQ(5, value);
}

// Replies whose last character is the last byte of the 4096-byte read buffer: the device read
// that fills it cannot tell whether anything follows, yet the reply ends with that character
// however the device delivers it.
TEST(FormattedReadBoundaryTest, ReplyEndingAtTheBufferSize) {
    const std::size_t size = CInstrBuffer::DefaultCapacity;
    // "1," repeated up to 4096 bytes ends with a comma, giving 2048 elements, and the comma is
    // left.
    std::string commas;
    while (commas.size() < size) commas += "1,";
    // Numbers with a blank before each comma, the last one followed by blanks up to the size.
    std::string spaced = "7";
    std::size_t spacedCount = 1;
    // Each step adds " ,7" while the text is no longer than 4091 bytes: 1365 sevens in 4093 bytes,
    // then 3 padding blanks.
    for (; spaced.size() + 5 <= size; ++spacedCount) spaced += " ,7";
    spaced.append(size - spaced.size(), ' ');
    std::string words;
    while (words.size() < size) words += "ab,";
    // "ab," repeated and cut to 4095 bytes ends with a full "ab,", and the added comma makes an
    // empty last element: 1365 "ab" plus one empty element is 1366, (4096+2)/3.
    words.resize(size - 1);
    words += ',';
    struct Case {
        const char* name;
        std::string reply;
        std::function<std::string(IIoBuffer&, HRESULT&)> run;
        HRESULT result;
        std::string stored;
        std::string rest;
    };
    const auto arrayLength = [](SAFEARRAY* a) {
        LONG upper = -1;
        ::SafeArrayGetUBound(a, 1, &upper);
        ::SafeArrayDestroy(a);
        return std::to_string(upper + 1);
    };
    const Case cases[] = {
        {"TrailingSeparator", commas, [&](IIoBuffer& s, HRESULT& hr) {
             SAFEARRAY* a = nullptr; hr = Scan(s, nullptr, "%,$Sd", &a); return arrayLength(a); },
         S_OK, std::to_string(size / 2), ","},
        {"BlanksAmongTheSeparators", spaced, [&](IIoBuffer& s, HRESULT& hr) {
             SAFEARRAY* a = nullptr; hr = Scan(s, nullptr, "%(,s)$Sd", &a); return arrayLength(a); },
         S_OK, std::to_string(spacedCount), ""},
        {"TextListTrailingSeparator", words, [&](IIoBuffer& s, HRESULT& hr) {
             SAFEARRAY* a = nullptr; hr = Scan(s, nullptr, "%,$S$Bs", &a); return arrayLength(a); },
         S_OK, std::to_string((size + 2) / 3), ""},
        {"WordEndedByABlank", std::string(size - 1, 'a') + " ", [&](IIoBuffer& s, HRESULT& hr) {
             std::string t; hr = Scan(s, nullptr, "%$Cs", &t); return std::to_string(t.size()); },
         S_OK, std::to_string(size - 1), ""},
        {"NumberEndedByALetter", std::string(size - 2, ' ') + "5V", [&](IIoBuffer& s, HRESULT& hr) {
             int v = 0; hr = Scan(s, nullptr, "%d", &v); return std::to_string(v); },
         S_OK, "5", "V"},
    };
    for (const Case& c : cases) {
        // Each reply is exactly the buffer's size, so its last byte is the buffer's last byte when
        // delivered whole.
        ASSERT_EQ(size, c.reply.size()) << c.name;
        for (Delivery delivery : {Delivery::Whole, Delivery::BytePerRead, Delivery::TerminatorApart}) {
            CReplySource source(c.reply, delivery);
            HRESULT hr = E_FAIL;
            const std::string stored = c.run(source.buffer, hr);
            const std::string where = std::string(c.name) + " " + ::testing::PrintToString(delivery);
            EXPECT_EQ(c.result, hr) << where;
            EXPECT_EQ(c.stored, stored) << where;
            EXPECT_EQ(c.rest, source.Rest()) << where;
        }
    }
}

TEST(FormattedReadBoundaryTest, NumberSplitByTheBuffer) {
    // 4093 blanks put "12." at the end of the first buffer fill and "5e1;7" in the next; the real
    // must still be 125.
    const std::string reply = std::string(CInstrBuffer::DefaultCapacity - 3, ' ') + "12.5e1;7";
    CReplySource source(reply, Delivery::Whole);
    double real = 0;
    int integer = 0;
    EXPECT_EQ(S_OK, Scan(source.buffer, nullptr, "%lf;%d", &real, &integer));
    EXPECT_EQ(125.0, real);
    EXPECT_EQ(7, integer);
}

TEST(FormattedReadTest, NullSourceAndEmptyOrBadFormats) {
    CReplySource source("5", Delivery::Whole);
    int value = 9;
    auto pack = MakeFormatArguments(&value);
    // Three calls share one pack: a null source is refused, an empty format succeeds, and "%d%"
    // fails. Afterwards the argument is still unused and the device was never read, so the format
    // is checked before any read.
    EXPECT_EQ(E_INVALIDARG, FormattedRead(nullptr, nullptr, "%d", pack.Cursor()));
    EXPECT_EQ(S_OK, FormattedRead(&source.buffer, nullptr, "", pack.Cursor()));
    EXPECT_EQ(E_UNEXPECTED, FormattedRead(&source.buffer, nullptr, "%d%", pack.Cursor()));
    EXPECT_EQ(1u, pack.Cursor().Remaining());
    EXPECT_TRUE(source.device.Calls().empty());
    // A missing or mistyped target is refused; an enum without formatter too.
    double real = 0;
    // A double target for %d is refused with E_INVALIDARG, as is an enum conversion with no
    // formatter.
    EXPECT_EQ(E_INVALIDARG, Scan(source.buffer, nullptr, "%d", &real));
    CReplySource other("ON", Delivery::Whole);
    VARIANT_BOOL flag = 0;
    EXPECT_EQ(E_INVALIDARG, Scan(other.buffer, nullptr, "%{VARIANT_BOOL}s", &flag));
}

}  // namespace
