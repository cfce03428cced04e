/*
 * Checks FormattedWrite, which walks a format, takes each conversion's operands from an argument
 * pack's cursor, and sends the text to a sink, asking an enum formatter for keywords where a
 * %{name} conversion needs one. Row pairs a format and its arguments with the expected HRESULT,
 * written bytes, flush positions and count of arguments left. RunRows, the binary loop and the
 * fault loop replay each row on a fresh sink. The rows cover literals and scalars, refused
 * arguments, formats that cannot be tokenised, lists from pointers and SAFEARRAYs, enum keywords,
 * blocks with their byte order, raw bytes and failing sinks.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>
#include <cstdint>
#include <string>
#include <vector>

#include "ComBSTR.h"
#include "ComSafeArray.h"
#include "formattedio/FormattedWrite.h"
#include "formattedio/StringWriter.h"
#include "tests/formattedio/FakeEnumFormatter.h"
#include "tests/formattedio/RecordingSink.h"
#include "tests/formattedio/WriteTestSupport.h"

namespace {

// List and block rows pass these arrays as pointers, and the count in the format, not the array's
// length, decides how many elements are read; for example %(t)2d reads only 1 and 2 of one23.
const LONG one23[] = {1, 2, 3};
const BYTE bytes200[] = {200, 7, 255};
const SHORT shorts[] = {-1, 7};
const LONGLONG int64s[] = {1099511627776LL, -2};
const float floats[] = {0.5f, -1.25f};
const double doubles[] = {12.5, 1e20};
const SHORT bools[] = {-1, 0, 5};
// Rows that read a list of these take at most two elements, so 7 is never reached; the scalar enum
// row shows that 7 has no keyword.
const LONG rises[] = {1, 0, 7};
const char* const words[] = {"a", "b"};
const char* const wordsWithNull[] = {"a", nullptr};
const std::string objects[] = {"x", "yz"};
const char block3[] = {'a', 'b', 'c'};
const char endsInLineFeed[] = {'x', '\n'};
// The five values lay out bytes 1 through 10 in big-endian order, so the expected block shows
// plainly whether each element was swapped.
const SHORT shorts5[] = {0x0102, 0x0304, 0x0506, 0x0708, 0x090A};
const SHORT rawShort[] = {0x1234};
const LONG rawLong[] = {0x01020304, 0x05060708};
const LONGLONG rawInt64[] = {0x0102030405060708LL};
const float rawFloat[] = {1.0f};  // 0x3F800000
const double rawDouble[] = {1.0};  // 0x3FF0000000000000

// Runs the rows on a fresh session-like sink each and compares everything the row expects.
void RunRows(const std::vector<WriteRow>& rows, IEnumFormatter* formatter) {
    for (const WriteRow& row : rows) {
        SCOPED_TRACE("format \"" + row.format + "\"");
        CRecordingSink sink;
        std::size_t remaining = 0;
        EXPECT_EQ(row.run(&sink, formatter, remaining), row.expect.result);
        EXPECT_EQ(sink.bytes, row.expect.bytes);
        // Flushes are byte counts at which the sink was flushed. For example, CURR %f,(@%d)\n
        // writes 5 + 8 + 5 + 1 = 19 bytes, so its one flush is at 19.
        EXPECT_EQ(sink.flushes, row.expect.flushes);
        EXPECT_EQ(remaining, row.expect.remaining);
        EXPECT_EQ(sink.unexpectedCalls, 0);
    }
}

// Size letters narrow the operand before printing. %bd keeps the low byte, so 300 prints 44 (300 -
// 256), and %hd of 70000 prints 4464 (70000 - 65536). %c also writes the low byte, so 0x4141 gives
// A, and 0x100 gives the character 0, which leaves only padding.
TEST(FormattedWriteTest, LiteralsScalarsAndTheirArguments) {
    const std::string object = "str";
    atl::CComBSTR bstr(L"bstr");
    atl::CComBSTR longBstr(std::wstring(150, L'w'));
    // Each literal line feed flushes at its byte count, so a\nb\n flushes at 2 and 4. %*d takes
    // its width from the argument before the value, and a width of -5 left-justifies 42. %qs wraps
    // text in single quotes without doubling the quotes inside it.
    RunRows(
        {
            Row("%%", {S_OK, "%"}),
            Row("abc%%def%%", {S_OK, "abc%def%"}),
            Row("CURR %f,(@%d)\n", {S_OK, "CURR 2.000000,(@3)\n", {19}}, 2.0, 3),
            Row("a\nb\n", {S_OK, "a\nb\n", {2, 4}}),
            Row("VOLT %0.15lg,(@%d)", {S_OK, "VOLT 5,(@2)"}, 5.0, 2),
            Row("%0.15lg %0.15lg %0.15lg", {S_OK, "1e+20 1e-07 12.5"}, 1e20, 1e-7, 12.5),
            Row("%Lf|%lf|%f", {S_OK, "2.000000|0.500000|0.250000"}, 2.0, 0.5, 0.25f),
            Row("%*d|", {S_OK, "   42|"}, 5, 42),
            Row("%*d|", {S_OK, "42   |"}, -5, 42),
            Row("%0*d", {S_OK, "00042"}, 5, 42),
            Row("%*.*f", {S_OK, "    3.14"}, 8, 2, 3.14159),
            Row("%c%c", {S_OK, "AA"}, 65, 0x4141),
            Row("%-3c|%*c", {S_OK, "x  |  y"}, 'x', 3, 'y'),
            // The character 0 ends text as an embedded NUL does: its field is the padding alone.
            Row("<%5c>|%-5c|%c|", {S_OK, "<     >|     ||"}, 0, 0x100, 0),
            // A format is its text up to a NUL, whether it holds a conversion or not.
            Row(std::string("AB\0CD", 5), {S_OK, "AB"}),
            Row(std::string("AB\0CD%d", 7), {S_OK, "AB", {}, 1}, 5),
            Row(std::string("AB\0CD\n", 6), {S_OK, "AB"}),
            Row(std::string("\0AB", 3), {S_OK, ""}),
            Row("%bd %bx", {S_OK, "44 ff"}, 300, -1),
            Row("%hd %hd %hu", {S_OK, "4464 -1 65535"}, 70000, -1, -1),
            Row("%d %x %u", {S_OK, "-1 ffffffff 4294967295"}, -1, -1, -1),
            Row("%Id %Ix", {S_OK, "1099511627776 fffffffffffffffe"}, 1099511627776LL, -2LL),
            Row("%@3d %@2hd %@1lf %@HId", {S_OK, "1.000000E+01 10.000000 3 #H10000000000"}, 10, 10, 2.5,
                1099511627776LL),
            Row("%@Bbd|%@B200d", {S_OK, "#B11111111|" + std::string(194, ' ') + "#B1010"}, 255, 10),
            Row("%s|%-5s|%.2s|%5s", {S_OK, "abc|abc  |ab|  abc"}, "abc", "abc", "abc", "abc"),
            Row("%qs %Qs %6.3qs|", {S_OK, "'abc' \"abc\"    'ab|"}, "abc", "abc", "abc"),
            Row("%qs", {S_OK, "'it's'"}, "it's"),
            Row("%$Cs %$CQs", {S_OK, "str \"str\""}, object, object),
            Row("%$Bs|%-6$Bs|%.2$Bs", {S_OK, "bstr|bstr  |bs"}, bstr.Get(), bstr.Get(), bstr.Get()),
            Row("%$BQs", {S_OK, "\"" + std::string(150, 'w') + "\""}, longBstr.Get()),
            // The cursor stays after the last argument taken, for a query's read targets.
            Row("%d", {S_OK, "1", {}, 1}, 1, 2),
        },
        nullptr);
}

// Output already sent stays sent: A%sB%s writes AxB before the null second string is refused. When
// an operand's type differs from the conversion, the expected remaining count of 1 shows that the
// cursor stays on that argument instead of stepping past it.
TEST(FormattedWriteTest, RefusedArgumentsStopTheWalkAfterWhatWasWritten) {
    RunRows(
        {
            Row("A%sB%s", {E_INVALIDARG, "AxB"}, "x", static_cast<const char*>(nullptr)),
            Row("A%$Bs", {E_INVALIDARG, "A"}, static_cast<BSTR>(nullptr)),
            Row("n=%d", {E_INVALIDARG, "n="}),
            // Arguments of another type are refused instead of being read as something else.
            Row("n=%d", {E_INVALIDARG, "n=", {}, 1}, 5LL),
            Row("v=%f", {E_INVALIDARG, "v=", {}, 1}, 5),
            Row("%s", {E_INVALIDARG, "", {}, 1}, std::string("object for a plain %s")),
            Row("%*d", {E_INVALIDARG, "", {}, 1}, 2.0),
        },
        nullptr);
}

// The whole format is tokenised before any output, so a conversion that cannot be read later in
// the text means that even ok is not written; a remaining count of 2 shows that no argument was
// taken either.
TEST(FormattedWriteTest, FormatThatCannotBeTokenisedWritesNothing) {
    RunRows(
        {
            Row("ok %d then %X", {E_UNEXPECTED, "", {}, 2}, 1, 2),
            Row("abc%", {E_UNEXPECTED, ""}),
            Row("%#d", {E_UNEXPECTED, "", {}, 1}, 1),
            Row("line\n%,(x)3d", {E_UNEXPECTED, "", {}, 1}, one23),
        },
        nullptr);
}

// A null sink is refused before the cursor moves, as the remaining count of 1 confirms, and an
// empty format makes no sink call at all.
TEST(FormattedWriteTest, EmptyFormatLeavesTheSinkAloneAndANullSinkIsRefused) {
    CRecordingSink sink;
    auto pack = MakeFormatArguments(1);
    EXPECT_EQ(FormattedWrite(&sink, nullptr, "", pack.Cursor()), S_OK);
    EXPECT_EQ(sink.calls, 0);
    EXPECT_EQ(FormattedWrite(nullptr, nullptr, "%d", pack.Cursor()), E_INVALIDARG);
    EXPECT_EQ(pack.Cursor().Remaining(), 1u);
}

// A list takes one pointer and a count. A bracketed character replaces the comma, and s, t, r and
// n stand for blank, tab, carriage return and line feed. A list without a count cannot be
// tokenised, while a count of 0 writes nothing but still refuses a null pointer.
TEST(FormattedWriteTest, NumberListsFromPointers) {
    RunRows(
        {
            Row("%,3d", {S_OK, "1,2,3"}, one23),
            Row("%(;)3d", {S_OK, "1;2;3"}, one23),
            Row("%(:)3d", {S_OK, "1:2:3"}, one23),
            Row("%(s)3d", {S_OK, "1 2 3"}, one23),
            Row("%(t)2d", {S_OK, "1\t2"}, one23),
            Row("%(r)2d", {S_OK, "1\r2"}, one23),
            // A separator line feed is no literal: it does not flush.
            Row("%(n)3d", {S_OK, "1\n2\n3"}, one23),
            Row("%4,3d", {S_OK, "   1,   2,   3"}, one23),
            Row("%@H,2d", {S_OK, "#H1,#H2"}, one23),
            Row("%,*d", {S_OK, "1,2"}, 2, one23),
            Row("%,d", {E_UNEXPECTED, "", {}, 1}, one23),
            Row("%,(;)d", {E_UNEXPECTED, "", {}, 1}, one23),
            Row("[%,0d]", {S_OK, "[]"}, one23),
            Row("[%,0d]", {E_INVALIDARG, "["}, static_cast<const LONG*>(nullptr)),
            Row("%,3bd", {S_OK, "200,7,255"}, bytes200),
            Row("%,2hd", {S_OK, "-1,7"}, shorts),
            Row("%,2Id", {S_OK, "1099511627776,-2"}, int64s),
            Row("%,2f", {S_OK, "0.500000,-1.250000"}, floats),
            Row("%,1f", {S_OK, "0.500000"}, floats),
            Row("%,2lg", {S_OK, "12.5,1e+20"}, doubles),
            Row("%,2Lg", {S_OK, "12.5,1e+20"}, doubles),
            // Elements of another width than the specifier's are refused, not reinterpreted.
            Row("%,2d", {E_INVALIDARG, "", {}, 1}, shorts),
            Row("%,2f", {E_INVALIDARG, "", {}, 1}, doubles),
        },
        nullptr);
}

// String lists apply width to each element, so %3,2s pads a and b separately. A null element stops
// the walk after the separator already written, leaving a, in the sink.
TEST(FormattedWriteTest, StringLists) {
    atl::CComBSTR first(L"one");
    atl::CComBSTR second(L"two");
    // The array holds the BSTRs owned by first and second, so those objects must outlive every row
    // that reads it.
    const BSTR bstrs[] = {first, second};
    // Of the SAFEARRAY string forms only $S$Bs is accepted; %,$Ss and %,$S$Cs fail tokenising
    // before any argument is taken.
    RunRows(
        {
            Row("%,2s", {S_OK, "a,b"}, words),
            Row("%,2qs", {S_OK, "'a','b'"}, words),
            Row("%(;)2Qs", {S_OK, "\"a\";\"b\""}, words),
            Row("%3,2s", {S_OK, "  a,  b"}, words),
            Row("%,2$Cs", {S_OK, "x,yz"}, objects),
            Row("%,2$Bs", {S_OK, "one,two"}, bstrs),
            Row("%,2s", {E_INVALIDARG, "a,"}, wordsWithNull),
            Row("%,$Ss", {E_UNEXPECTED, "", {}, 1}, static_cast<SAFEARRAY*>(nullptr)),
            Row("%,$S$Cs", {E_UNEXPECTED, "", {}, 1}, static_cast<SAFEARRAY*>(nullptr)),
            Row("%,s", {E_UNEXPECTED, "", {}, 1}, words),
        },
        nullptr);
}

// A SAFEARRAY list with no count or a count of 0 prints every element, and a larger count is cut
// to the length, so %,9$Sd of four prints four elements. Only zero-based, one-dimensional arrays
// whose element type matches the conversion are accepted; any other is refused after the text
// before it.
TEST(FormattedWriteTest, SafeArrayLists) {
    const auto four = MakeSafeArray<LONG>(VT_I4, {1, 2, 3, 4});
    const auto empty = MakeSafeArray<LONG>(VT_I4, {});
    const auto oneBased = MakeSafeArray<LONG>(VT_I4, {1, 2}, 1);
    const auto shortArray = MakeSafeArray<SHORT>(VT_I2, {1, 2});
    const auto doubleArray = MakeSafeArray<double>(VT_R8, {0.5, 2});
    const auto floatArray = MakeSafeArray<float>(VT_R4, {0.5f});
    const auto byteArray = MakeSafeArray<BYTE>(VT_UI1, {9, 8});
    std::vector<LONGLONG> hundred(100);
    for (std::size_t i = 0; i < hundred.size(); ++i) hundred[i] = static_cast<LONGLONG>(i);
    const auto int64Array = MakeSafeArray<LONGLONG>(VT_I8, hundred);
    std::string hundredText;
    for (std::size_t i = 0; i < hundred.size(); ++i) {
        if (i > 0) hundredText += ',';
        hundredText += std::to_string(i);
    }
    // Two dimensions of two elements each, so the list row must refuse this array.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    const atl::CComSafeArray twoDimensional(::SafeArrayCreate(VT_I4, 2, bounds));
    const SAFEARRAY* const nullArray = nullptr;

    atl::CComSafeArray bstrArray(::SafeArrayCreateVector(VT_BSTR, 0, 2));
    atl::CComBSTR texts[] = {atl::CComBSTR(L"p"), atl::CComBSTR(L"q")};
    // SafeArrayPutElement stores its own copy of each BSTR, so texts and the array each free their
    // own strings.
    for (LONG i = 0; i < 2; ++i) ASSERT_EQ(::SafeArrayPutElement(bstrArray.Get(), &i, texts[i].Get()), S_OK);

    RunRows(
        {
            Row("%,$Sd", {S_OK, "1,2,3,4"}, four.Get()),
            Row("%,2$Sd", {S_OK, "1,2"}, four.Get()),
            Row("%,9$Sd", {S_OK, "1,2,3,4"}, four.Get()),
            Row("%,0$Sd", {S_OK, "1,2,3,4"}, four.Get()),
            Row("%(;)*$Sd", {S_OK, "1;2;3"}, 3, four.Get()),
            Row("[%,$Sd]", {S_OK, "[]"}, empty.Get()),
            Row("%,$Shd", {S_OK, "1,2"}, shortArray.Get()),
            Row("%,$Sbd", {S_OK, "9,8"}, byteArray.Get()),
            Row("%,$SId", {S_OK, hundredText}, int64Array.Get()),
            Row("%,$Sle", {S_OK, "5.000000e-01,2.000000e+00"}, doubleArray.Get()),
            Row("%,$SLg", {S_OK, "0.5,2"}, doubleArray.Get()),
            Row("%,$Sf", {S_OK, "0.500000"}, floatArray.Get()),
            Row("%,$S$Bs", {S_OK, "p,q"}, bstrArray.Get()),
            Row("%,1$S$Bqs", {S_OK, "'p'"}, bstrArray.Get()),
            Row("x%,$Sd", {E_INVALIDARG, "x"}, oneBased.Get()),
            Row("x%,$Sd", {E_INVALIDARG, "x"}, twoDimensional.Get()),
            Row("x%,$Sd", {E_INVALIDARG, "x"}, shortArray.Get()),
            Row("x%,$Sf", {E_INVALIDARG, "x"}, doubleArray.Get()),
            Row("x%,$Sd", {E_INVALIDARG, "x"}, const_cast<SAFEARRAY*>(nullArray)),
            Row("x%,$S$Bs", {E_INVALIDARG, "x"}, four.Get()),
        },
        nullptr);
}

// Each enum operand goes to the formatter with the name in braces, and the keyword it returns is
// written like a string, with width, justification and quotes. Blanks around the name are ignored.
// A formatter failure is returned unchanged after the text already written, so the ;-joined bools
// end at ON;OFF; when 5 has no keyword.
TEST(FormattedWriteTest, EnumsGoThroughTheFormatter) {
    const auto boolArray = MakeSafeArray<SHORT>(VT_I2, {0, -1});
    // VARIANT_BOOL lists need a VT_I2 array; this one is VT_I4, so the VARIANT_BOOL row given it
    // is refused.
    const auto riseArray = MakeSafeArray<LONG>(VT_I4, {0, 1});
    const VARIANT_BOOL on = VARIANT_TRUE;
    CFakeEnumFormatter formatter;
    RunRows(
        {
            Row("OUTP %{VARIANT_BOOL}s,(@%d)", {S_OK, "OUTP ON,(@1)"}, on, 1),
            Row("%{ VARIANT_BOOL }s|%{VARIANT_BOOL}-4s|", {S_OK, "OFF|ON  |"}, VARIANT_FALSE, on),
            Row("OUTP:RISE:TIME %{QuorvelStroviOutputRiseEnum}s,(@%d)", {S_OK, "OUTP:RISE:TIME FAST,(@2)"}, 1, 2),
            Row("%{QuorvelStroviOutputRiseEnum}qs %{VARIANT_BOOL}Qs", {S_OK, "'SLOW' \"ON\""}, 0, on),
            Row("%{QuorvelStroviOutputRiseEnum}*s|", {S_OK, "  FAST|"}, 6, 1),
            Row("A %{QuorvelStroviOutputRiseEnum}s", {CFakeEnumFormatter::NoKeyword, "A "}, 7),
            Row("A %{NoSuchEnum}s", {CFakeEnumFormatter::UnknownName, "A "}, 1),
            Row("%{VARIANT_BOOL},2s", {S_OK, "ON,OFF"}, bools),
            Row("%{VARIANT_BOOL}(;)3s", {CFakeEnumFormatter::NoKeyword, "ON;OFF;"}, bools),
            Row("%{QuorvelStroviOutputRiseEnum},2qs", {S_OK, "'FAST','SLOW'"}, rises),
            Row("%{QuorvelStroviOutputRiseEnum},*s", {S_OK, "FAST"}, 1, rises),
            Row("%{VARIANT_BOOL},$Ss", {S_OK, "OFF,ON"}, boolArray.Get()),
            Row("%{QuorvelStroviOutputRiseEnum},$Ss", {S_OK, "SLOW,FAST"}, riseArray.Get()),
            Row("%{VARIANT_BOOL},$Ss", {E_INVALIDARG, ""}, riseArray.Get()),
            Row("%{VARIANT_BOOL},s", {E_UNEXPECTED, "", {}, 1}, bools),
        },
        &formatter);
}

// The formatter records each name and value it was asked for. VARIANT_TRUE arrives as -1 both as a
// scalar and as a list element, so the 16-bit value is sign-extended, not zero-extended to 65535.
TEST(FormattedWriteTest, BooleanReachesTheFormatterWidenedWithItsSign) {
    CFakeEnumFormatter formatter;
    CRecordingSink sink;
    const VARIANT_BOOL values[] = {VARIANT_TRUE, VARIANT_FALSE};
    auto pack = MakeFormatArguments(VARIANT_TRUE, VARIANT_FALSE, values);
    ASSERT_EQ(FormattedWrite(&sink, &formatter, "%{VARIANT_BOOL}s%{VARIANT_BOOL}s%{VARIANT_BOOL},2s", pack.Cursor()),
              S_OK);
    const std::vector<std::pair<std::string, long>> asked = {
        {"VARIANT_BOOL", -1}, {"VARIANT_BOOL", 0}, {"VARIANT_BOOL", -1}, {"VARIANT_BOOL", 0}};
    EXPECT_EQ(formatter.asked, asked);
}

// With no formatter, an enum conversion fails after the literal before it. A remaining count of 2
// shows that neither its operand nor the later %d operand was taken.
TEST(FormattedWriteTest, EnumWithoutFormatterIsRefusedAfterTheTextBeforeIt) {
    RunRows(
        {
            Row("OUTP %{VARIANT_BOOL}s,(@%d)", {E_INVALIDARG, "OUTP ", {}, 2}, VARIANT_TRUE, 1),
            Row("OUTP %{VARIANT_BOOL},1s", {E_INVALIDARG, "OUTP ", {}, 1}, bools),
            Row("VOLT %d", {S_OK, "VOLT 3"}, 3),
        },
        nullptr);
}

// Block and raw rows with the bytes a big-endian session buffer gets and those the string writer
// (which keeps the memory order) gets.
struct BinaryRow {
    WriteRow row;
    // Expected string-writer text, which differs from row.expect.bytes only in the byte order
    // inside multi-byte elements of blocks.
    std::string littleEndianBytes;
};

// Builds a row whose bytes are the same for both writers: single-byte data, headers, raw y output
// and failures.
BinaryRow Same(WriteRow row) {
    // The bytes are copied first because the braced initialiser moves row before any later member
    // would be read.
    std::string bytes = row.expect.bytes;
    return {std::move(row), std::move(bytes)};
}

// false replays each row on a recording sink acting as a big-endian session buffer; true replays
// it on a string writer.
class BinaryWriteTest : public testing::TestWithParam<bool> {};

// A counted block is #, the number of length digits, the length, then the data, so %3b gives
// #13abc and %20b gives #220. The indefinite %B writes #0, the data and a line feed, even when the
// data already ends in one. A star count of -2 yields two bytes.
TEST_P(BinaryWriteTest, BlockHeadersAndByteOrder) {
    const bool stringWriter = GetParam();
    const auto byteArray = MakeSafeArray<BYTE>(VT_UI1, {1, 2, 3, 4});
    const auto shortArray = MakeSafeArray<SHORT>(VT_I2, {0x1234, 0x5678});
    const auto longArray = MakeSafeArray<LONG>(VT_I4, {1});
    const std::string twenty(20, 'z');
    const std::vector<BinaryRow> rows = {
        Same(Row("%3b", {S_OK, "#13abc"}, block3)),
        Same(Row("%20b", {S_OK, "#220" + twenty}, twenty.c_str())),
        Same(Row("%0b|", {S_OK, "#10|"}, block3)),
        Same(Row("%0B|", {S_OK, "#0\n|"}, block3)),
        Same(Row("%3B", {S_OK, "#0abc\n"}, block3)),
        Same(Row("%2B", {S_OK, "#0x\n\n"}, endsInLineFeed)),
        Same(Row("%*b", {S_OK, "#12ab"}, -2, block3)),
        Same(Row("%b", {E_UNEXPECTED, "", {}, 1}, block3)),
        Same(Row("%3b", {E_INVALIDARG, ""}, static_cast<const char*>(nullptr))),
        // A length of ten digits does not fit the header's one digit.
        Same(Row("%1000000000b", {E_INVALIDARG, ""}, block3)),
        Same(Row("%99999999999b", {E_UNEXPECTED, "", {}, 1}, block3)),
        {Row("%5hb", {S_OK, "#210" + Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})}, shorts5),
         "#210" + Bytes({2, 1, 4, 3, 6, 5, 8, 7, 10, 9})},
        {Row("%2lB", {S_OK, "#0" + Bytes({1, 2, 3, 4, 5, 6, 7, 8}) + "\n"}, rawLong),
         "#0" + Bytes({4, 3, 2, 1, 8, 7, 6, 5}) + "\n"},
        {Row("%1Ib", {S_OK, "#18" + Bytes({1, 2, 3, 4, 5, 6, 7, 8})}, rawInt64), "#18" + Bytes({8, 7, 6, 5, 4, 3, 2, 1})},
        {Row("%1zb", {S_OK, "#14" + Bytes({0x3F, 0x80, 0, 0})}, rawFloat), "#14" + Bytes({0, 0, 0x80, 0x3F})},
        {Row("%1Zb", {S_OK, "#18" + Bytes({0x3F, 0xF0, 0, 0, 0, 0, 0, 0})}, rawDouble),
         "#18" + Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
        Same(Row("%$Sb", {S_OK, "#14" + Bytes({1, 2, 3, 4})}, byteArray.Get())),
        Same(Row("%0$Sb", {S_OK, "#14" + Bytes({1, 2, 3, 4})}, byteArray.Get())),
        Same(Row("%9$Sb", {S_OK, "#14" + Bytes({1, 2, 3, 4})}, byteArray.Get())),
        Same(Row("%2$SB", {S_OK, "#0" + Bytes({1, 2}) + "\n"}, byteArray.Get())),
        {Row("%$Shb", {S_OK, "#14" + Bytes({0x12, 0x34, 0x56, 0x78})}, shortArray.Get()),
         "#14" + Bytes({0x34, 0x12, 0x78, 0x56})},
        // Elements of another size than the array's would read past its data.
        Same(Row("%$Shb", {E_INVALIDARG, ""}, byteArray.Get())),
        Same(Row("%$SIb", {E_INVALIDARG, ""}, longArray.Get())),
        Same(Row("%$Sb", {E_INVALIDARG, ""}, static_cast<SAFEARRAY*>(nullptr))),
        // Raw bytes ignore the sink's byte order: big-endian unless "!ol".
        Same(Row("%1hy", {S_OK, Bytes({0x12, 0x34})}, rawShort)),
        Same(Row("%1!olhy", {S_OK, Bytes({0x34, 0x12})}, rawShort)),
        Same(Row("%1!obhy", {S_OK, Bytes({0x12, 0x34})}, rawShort)),
        Same(Row("%2ly", {S_OK, Bytes({1, 2, 3, 4, 5, 6, 7, 8})}, rawLong)),
        Same(Row("%2!olly", {S_OK, Bytes({4, 3, 2, 1, 8, 7, 6, 5})}, rawLong)),
        Same(Row("%1Iy", {S_OK, Bytes({1, 2, 3, 4, 5, 6, 7, 8})}, rawInt64)),
        Same(Row("%3!oly", {S_OK, "abc"}, block3)),
        Same(Row("%2y", {S_OK, "ab"}, block3)),
        Same(Row("%$Shy", {S_OK, Bytes({0x12, 0x34, 0x56, 0x78})}, shortArray.Get())),
        Same(Row("%1!ol$Shy", {S_OK, Bytes({0x34, 0x12})}, shortArray.Get())),
        Same(Row("[%0$Sy]", {S_OK, "[]"}, byteArray.Get())),
        Same(Row("%9$Sy", {S_OK, Bytes({1, 2, 3, 4})}, byteArray.Get())),
        // The pointer is taken before the missing count is noticed.
        Same(Row("%y", {E_UNEXPECTED, ""}, block3)),
        Same(Row("%3y", {E_INVALIDARG, ""}, static_cast<const char*>(nullptr))),
    };
    for (const BinaryRow& binary : rows) {
        SCOPED_TRACE("format \"" + binary.row.format + "\"");
        std::size_t remaining = 0;
        if (stringWriter) {
            std::string text = "pre:";
            // The writer appends after the existing pre: text, so the expected text keeps that
            // prefix.
            CFormattedIo::CCStringWriter writer(text);
            EXPECT_EQ(binary.row.run(&writer, nullptr, remaining), binary.row.expect.result);
            EXPECT_EQ(text, "pre:" + binary.littleEndianBytes);
        } else {
            CRecordingSink sink;
            EXPECT_EQ(binary.row.run(&sink, nullptr, remaining), binary.row.expect.result);
            EXPECT_EQ(sink.bytes, binary.row.expect.bytes);
            // No binary row flushes, not even on the line feed that closes an indefinite block.
            EXPECT_TRUE(sink.flushes.empty());
        }
        EXPECT_EQ(remaining, binary.row.expect.remaining);
    }
}

INSTANTIATE_TEST_SUITE_P(SessionBufferAndStringWriter, BinaryWriteTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "StringWriter" : "SessionLikeSink";
                         });

TEST(FormattedWriteTest, LittleEndianSessionKeepsTheMemoryOrderOfBlocksButNotOfRawBytes) {
    CRecordingSink sink;
    // With bigEndian false, the block keeps memory order, 0x34 then 0x12 for 0x1234, while %1hy
    // still writes 0x12 0x34.
    sink.bigEndian = false;
    auto pack = MakeFormatArguments(rawShort, rawShort);
    ASSERT_EQ(FormattedWrite(&sink, nullptr, "%1hb%1hy", pack.Cursor()), S_OK);
    EXPECT_EQ(sink.bytes, "#12" + Bytes({0x34, 0x12, 0x12, 0x34}));
}

// A sink that fails or writes short ends the walk with the failure or E_UNEXPECTED.
struct SinkFaultRow {
    WriteRow row;
    // Bytes the sink accepts before writing short, or -1 in rows that test a failing write
    // instead; capacity 3 on 1,2,3 keeps 1,2 and returns E_UNEXPECTED.
    long capacity;
    // Which write call fails with E_FAIL, or 0 for none. The abc row expects only a for a value of
    // 2, so b reaches the sink in a second write.
    int failingWrite;
};

// A short write gives E_UNEXPECTED and keeps what fitted, so 12345 with capacity 2 leaves 12. A
// failing write is returned as is: the third write of %3B is b, after #0 and a, so no line feed
// follows.
TEST(FormattedWriteTest, SinkFaultsEndTheWalk) {
    CFakeEnumFormatter formatter;
    const std::vector<SinkFaultRow> rows = {
        {Row("abc", {E_FAIL, "a"}), -1, 2},
        {Row("%,3d", {E_UNEXPECTED, "1,2"}, one23), 3, 0},
        {Row("%,3d", {E_FAIL, "1"}, one23), -1, 2},
        {Row("%d|%s", {E_UNEXPECTED, "12"}, 12345, "x"), 2, 0},
        {Row("%s", {E_UNEXPECTED, "ab"}, "abc"), 2, 0},
        {Row("%c", {E_UNEXPECTED, ""}, 'c'), 0, 0},
        {Row("%{VARIANT_BOOL}s", {E_UNEXPECTED, "O"}, VARIANT_TRUE), 1, 0},
        {Row("%3b", {E_FAIL, ""}, block3), -1, 1},
        {Row("%3b", {E_UNEXPECTED, "#13ab"}, block3), 5, 0},
        // A failing element ends an indefinite block without its line feed.
        {Row("%3B", {E_FAIL, "#0a"}, block3), -1, 3},
        {Row("%3B", {E_UNEXPECTED, "#0abc"}, block3), 5, 0},
        {Row("%2!olly", {E_UNEXPECTED, Bytes({4, 3, 2})}, rawLong), 3, 0},
        {Row("%2ly", {E_UNEXPECTED, Bytes({1, 2, 3, 4, 5})}, rawLong), 5, 0},
    };
    for (const SinkFaultRow& fault : rows) {
        SCOPED_TRACE("format \"" + fault.row.format + "\"");
        CRecordingSink sink;
        sink.capacity = fault.capacity;
        sink.failingWrite = fault.failingWrite;
        std::size_t remaining = 0;
        // The formatter lets the VARIANT_BOOL row produce ON, of which capacity 1 keeps O.
        EXPECT_EQ(fault.row.run(&sink, &formatter, remaining), fault.row.expect.result);
        EXPECT_EQ(sink.bytes, fault.row.expect.bytes);
    }
}

// A 2002-byte format with one conversion in its middle must come out whole: 1000 x, then 7, then
// 1000 x.
TEST(FormattedWriteTest, LongFormatIsWrittenWhole) {
    const std::string literal(1000, 'x');
    CRecordingSink sink;
    auto pack = MakeFormatArguments(7);
    ASSERT_EQ(FormattedWrite(&sink, nullptr, literal + "%d" + literal, pack.Cursor()), S_OK);
    EXPECT_EQ(sink.bytes, literal + "7" + literal);
}

}  // namespace
