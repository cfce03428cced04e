/*
 * Checks the two format tokenizers, which cut a write or read format string into FormatItem
 * pieces, each a kind plus a span of the format. Each case runs a tokenizer through Tokenize,
 * which turns the items into kind/text pairs, and ExpectCases compares those pairs and the HRESULT
 * against a table. The expected pieces show that a failing format still keeps the pieces cut
 * before the bad conversion. Further tests check that items are appended to the caller's vector
 * and that a null format adds none. They also check that repeated grammar requests return one
 * matcher, and that long literals and long malformed conversions behave like short ones on a small
 * stack.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <utility>
#include <vector>
#include "formattedio/FormatGrammar.h"
#include "formattedio/FormatTokenizer.h"

namespace {

using Pieces = std::vector<std::pair<int, std::string>>;
using Tokenizer = HRESULT (*)(const char*, std::vector<FormatItem>&);

// One table row: the format, the pieces expected in order, and the result, which defaults to S_OK
// so only failing rows spell out E_UNEXPECTED.
struct TokenCase {
    const char* format;
    Pieces pieces;
    HRESULT result = S_OK;
};

// Runs the tokenizer into a fresh vector, then copies each item's span (start, length) into a
// string. Pieces are built whatever hr is, so a failing row still shows what was cut before the
// failure, e.g. "abc%" gives {Literal, "abc"} with E_UNEXPECTED.
HRESULT Tokenize(Tokenizer tokenize, const char* format, Pieces& pieces) {
    std::vector<FormatItem> items;
    const HRESULT hr = tokenize(format, items);
    // Clearing makes a reused vector hold only this call's pieces.
    pieces.clear();
    for (const FormatItem& item : items) pieces.emplace_back(item.kind, std::string(item.start, item.length));
    return hr;
}

// Every row is checked even after one fails, because EXPECT_ rather than ASSERT_ is used.
void ExpectCases(Tokenizer tokenize, const std::vector<TokenCase>& cases) {
    for (const TokenCase& c : cases) {
        Pieces pieces;
        // The format is streamed into each failure message so the failing row can be found in the
        // table.
        EXPECT_EQ(Tokenize(tokenize, c.format, pieces), c.result) << c.format;
        EXPECT_EQ(pieces, c.pieces) << c.format;
    }
}

// The rows show that literal text is cut at each '%', so "a%%%%b" gives four pieces with each "%%"
// kept apart, and that kinds such as the list, enum and block kinds depend on the list separator,
// the braces and the case of the block letter.
TEST(FormatTokenizerTest, WriteFormats) {
    using K = WriteKind;
    ExpectCases(TokenizeWriteFormat, {
        {"VOLT %0.15lg,(@%d)", {{K::Literal, "VOLT "}, {K::Real, "%0.15lg"}, {K::Literal, ",(@"}, {K::Integer, "%d"}, {K::Literal, ")"}}},
        {"CURR %f,(@%d)\n", {{K::Literal, "CURR "}, {K::Real, "%f"}, {K::Literal, ",(@"}, {K::Integer, "%d"}, {K::Literal, ")\n"}}},
        {"OUTP %{VARIANT_BOOL}s,(@%d)", {{K::Literal, "OUTP "}, {K::Enum, "%{VARIANT_BOOL}s"}, {K::Literal, ",(@"}, {K::Integer, "%d"}, {K::Literal, ")"}}},
        {"OUTP:RISE:TIME %{QuorvelStroviOutputRiseEnum}s,(@%d)",
         {{K::Literal, "OUTP:RISE:TIME "}, {K::Enum, "%{QuorvelStroviOutputRiseEnum}s"}, {K::Literal, ",(@"}, {K::Integer, "%d"}, {K::Literal, ")"}}},
        {"%,$Sle", {{K::RealList, "%,$Sle"}}},
        {"", {}},
        {"abc%", {{K::Literal, "abc"}}, E_UNEXPECTED},
        {"%", {}, E_UNEXPECTED},
        {"%%", {{K::Literal, "%%"}}},
        {"a%%%%b", {{K::Literal, "a"}, {K::Literal, "%%"}, {K::Literal, "%%"}, {K::Literal, "b"}}},
        // Unknown conversions, and what the write side does not take: the whole format fails.
        {"ab%X", {{K::Literal, "ab"}}, E_UNEXPECTED},
        {"%#x", {}, E_UNEXPECTED},
        {"%k", {}, E_UNEXPECTED},
        {"%T", {}, E_UNEXPECTED},
        {"%[]", {}, E_UNEXPECTED},
        {"%(x)d", {}, E_UNEXPECTED},
        {"%(;,)d", {}, E_UNEXPECTED},
        {"%5.3b", {}, E_UNEXPECTED},
        {"%!ox", {}, E_UNEXPECTED},
        // Size letters: the first entry that fits wins.
        {"%bd%hd%ld%Id%lu%x", {{K::Integer, "%bd"}, {K::Integer, "%hd"}, {K::Integer, "%ld"}, {K::Integer, "%Id"}, {K::Integer, "%lu"}, {K::Integer, "%x"}}},
        {"%lf%Lf%e%lE%G", {{K::Real, "%lf"}, {K::Real, "%Lf"}, {K::Real, "%e"}, {K::Real, "%lE"}, {K::Real, "%G"}}},
        {"%b%hb%zb%Zb%Ib%lB", {{K::DefiniteBlock, "%b"}, {K::DefiniteBlock, "%hb"}, {K::DefiniteBlock, "%zb"}, {K::DefiniteBlock, "%Zb"}, {K::DefiniteBlock, "%Ib"}, {K::IndefiniteBlock, "%lB"}}},
        {"%y%hy%ly%Iy%!oly%4!ob$Shy", {{K::RawBinary, "%y"}, {K::RawBinary, "%hy"}, {K::RawBinary, "%ly"}, {K::RawBinary, "%Iy"}, {K::RawBinary, "%!oly"}, {K::RawBinary, "%4!ob$Shy"}}},
        {"%Ld", {}, E_UNEXPECTED},
        {"%hf", {}, E_UNEXPECTED},
        // Flags, forms, widths, precisions, blanks.
        {"%-+0 5.3d", {{K::Integer, "%-+0 5.3d"}}},
        {"% \t5d", {{K::Integer, "% \t5d"}}},
        {"%@3d%@B10d%@H ld", {{K::Integer, "%@3d"}, {K::Integer, "%@B10d"}, {K::Integer, "%@H ld"}}},
        {"%0*d%*.*f%*b", {{K::Integer, "%0*d"}, {K::Real, "%*.*f"}, {K::DefiniteBlock, "%*b"}}},
        // Lists.
        {"%,5d%(;)*ld%(s)10$Sd%,$SIx", {{K::IntegerList, "%,5d"}, {K::IntegerList, "%(;)*ld"}, {K::IntegerList, "%(s)10$Sd"}, {K::IntegerList, "%,$SIx"}}},
        {"%5.2(n)3Lf", {{K::RealList, "%5.2(n)3Lf"}}},
        // Characters, strings, enums.
        {"%c%-5.2c%*c", {{K::Character, "%c"}, {K::Character, "%-5.2c"}, {K::Character, "%*c"}}},
        {"%s%$Bs%$Cqs%-10.3Qs", {{K::String, "%s"}, {K::String, "%$Bs"}, {K::String, "%$Cqs"}, {K::String, "%-10.3Qs"}}},
        {"%,$S$Bs%(t)3$Cs", {{K::StringList, "%,$S$Bs"}, {K::StringList, "%(t)3$Cs"}}},
        {"%{ VARIANT_BOOL }s", {{K::Enum, "%{ VARIANT_BOOL }s"}}},
        {"%{E}-8qs%{E},$Ss%{E}(;)5s", {{K::Enum, "%{E}-8qs"}, {K::EnumList, "%{E},$Ss"}, {K::EnumList, "%{E}(;)5s"}}},
        {"%{}s", {}, E_UNEXPECTED},
        {"%{A-B}s", {}, E_UNEXPECTED},
    });
}

// The read side accepts what the write side refuses (%t, %T, character sets, several list
// separators, '#' counts) and refuses flags, precision and %B; its blocks all share one Block
// kind.
TEST(FormatTokenizerTest, ReadFormats) {
    using K = ReadKind;
    ExpectCases(TokenizeReadFormat, {
        {"%d,%$Ct", {{K::Integer, "%d"}, {K::Literal, ","}, {K::Rest, "%$Ct"}}},
        {"%lf;%lf", {{K::Real, "%lf"}, {K::Literal, ";"}, {K::Real, "%lf"}}},
        {"%#$Cs", {{K::String, "%#$Cs"}}},
        {"%{VARIANT_BOOL}[^\n]", {{K::EnumSet, "%{VARIANT_BOOL}[^\n]"}}},
        {"%{QuorvelStroviOutputPriorityEnum}[^\n]", {{K::EnumSet, "%{QuorvelStroviOutputPriorityEnum}[^\n]"}}},
        {"%,$Sle", {{K::RealList, "%,$Sle"}}},
        {"%,$Sd", {{K::IntegerList, "%,$Sd"}}},
        {"", {}},
        {"abc%", {{K::Literal, "abc"}}, E_UNEXPECTED},
        {"%%", {{K::Literal, "%%"}}},
        // Unknown conversions, and what the read side does not take: no flags, no precision, no
        // indefinite block.
        {"%X", {}, E_UNEXPECTED},
        {"%k", {}, E_UNEXPECTED},
        {"%-d", {}, E_UNEXPECTED},
        {"%.3f", {}, E_UNEXPECTED},
        {"%B", {}, E_UNEXPECTED},
        {"%*d%#d%d", {{K::Integer, "%*d"}, {K::Integer, "%#d"}, {K::Integer, "%d"}}},
        // Size letters.
        {"%bd%hd%ld%Id%@Hx", {{K::Integer, "%bd"}, {K::Integer, "%hd"}, {K::Integer, "%ld"}, {K::Integer, "%Id"}, {K::Integer, "%@Hx"}}},
        {"%f%lf%Le%g", {{K::Real, "%f"}, {K::Real, "%lf"}, {K::Real, "%Le"}, {K::Real, "%g"}}},
        {"%b%hb%zb%Zb%#$SIb", {{K::Block, "%b"}, {K::Block, "%hb"}, {K::Block, "%zb"}, {K::Block, "%Zb"}, {K::Block, "%#$SIb"}}},
        {"%!oly%10!obhy%y", {{K::RawBinary, "%!oly"}, {K::RawBinary, "%10!obhy"}, {K::RawBinary, "%y"}}},
        // Lists take several separators on the read side.
        {"%(,;)d%(sn)#$Sd%,10lf", {{K::IntegerList, "%(,;)d"}, {K::IntegerList, "%(sn)#$Sd"}, {K::RealList, "%,10lf"}}},
        {"%(x)d", {}, E_UNEXPECTED},
        // Characters, strings, sets, enums.
        {"%c%5c%#c", {{K::Character, "%c"}, {K::Character, "%5c"}, {K::Character, "%#c"}}},
        {"%T%$BT%t%s%*10$Cs", {{K::Line, "%T"}, {K::Line, "%$BT"}, {K::Rest, "%t"}, {K::String, "%s"}, {K::String, "%*10$Cs"}}},
        {"%[]", {{K::CharSet, "%[]"}}},
        {"%[a-z]%5[^,]%$B[^\n]x", {{K::CharSet, "%[a-z]"}, {K::CharSet, "%5[^,]"}, {K::CharSet, "%$B[^\n]"}, {K::Literal, "x"}}},
        {"%,s%(;)5$Bqs", {{K::StringList, "%,s"}, {K::StringList, "%(;)5$Bqs"}}},
        {"%{ VARIANT_BOOL }s", {{K::Enum, "%{ VARIANT_BOOL }s"}}},
        {"%{E}Qs%{E}*qs%{E}[a-z]%{E},$Ss", {{K::Enum, "%{E}Qs"}, {K::Enum, "%{E}*qs"}, {K::EnumSet, "%{E}[a-z]"}, {K::EnumList, "%{E},$Ss"}}},
    });
}

// The vector starts with an item of kind 7, which neither tokenizer produces. The null write
// format adds nothing and returns S_OK, and the read call then appends, so two items remain and
// the first is untouched: neither tokenizer clears the caller's vector.
TEST(FormatTokenizerTest, AppendsToTheGivenArrayAndTakesNullAsEmpty) {
    std::vector<FormatItem> items{{7, nullptr, 0}};
    EXPECT_EQ(TokenizeWriteFormat(nullptr, items), S_OK);
    EXPECT_EQ(TokenizeReadFormat("%d", items), S_OK);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, 7);
    EXPECT_EQ(items[1].kind, ReadKind::Integer);
}

// Two GetWriteGrammar calls must return the same matcher, the read grammar a different one, and
// each matcher's group count must equal its kind enum's Count.
TEST(FormatTokenizerTest, EachGrammarIsCompiledOnce) {
    const atl::CPatternMatcher* first = nullptr;
    const atl::CPatternMatcher* second = nullptr;
    ASSERT_EQ(GetWriteGrammar(first), S_OK);
    ASSERT_EQ(GetWriteGrammar(second), S_OK);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GroupCount(), static_cast<unsigned>(WriteKind::Count));
    ASSERT_EQ(GetReadGrammar(second), S_OK);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->GroupCount(), static_cast<unsigned>(ReadKind::Count));
}

// A long literal must be cut without recursion per character: on a thread with a 64 KB stack.
struct LongLiteralRun {
    // The format outlives the thread's work because the test waits for the thread before reading
    // the results.
    std::string format;
    // Results start at E_FAIL, so a thread that never reaches the tokenizers leaves a failing
    // result.
    HRESULT write = E_FAIL;
    HRESULT read = E_FAIL;
    Pieces writePieces;
    Pieces readPieces;
};

// Thread entry: runs both tokenizers on the same format, writing into the shared run object; it
// returns 0, which the test reads back as the exit code.
DWORD WINAPI TokenizeLongLiteral(void* context) {
    auto* run = static_cast<LongLiteralRun*>(context);
    run->write = Tokenize(TokenizeWriteFormat, run->format.c_str(), run->writePieces);
    run->read = Tokenize(TokenizeReadFormat, run->format.c_str(), run->readPieces);
    return 0;
}

// The format is 100000 'x' followed by "%d", tokenized on a thread whose stack reservation is
// 65536 bytes.
TEST(FormatTokenizerTest, LongLiteralOnA64KilobyteStack) {
    LongLiteralRun run;
    const std::string literal(100000, 'x');
    run.format = literal + "%d";
    HANDLE thread = ::CreateThread(nullptr, 65536, TokenizeLongLiteral, &run, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(::WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    // The exit code starts at 1, so a failed GetExitCodeThread call still fails the check below.
    DWORD exitCode = 1;
    ::GetExitCodeThread(thread, &exitCode);
    ::CloseHandle(thread);
    ASSERT_EQ(exitCode, 0u);
    // Kinds 0 and 1 are compared with both sides' pieces, so Literal must be 0 and Integer 1 in
    // both WriteKind and ReadKind.
    const Pieces expected{{0, literal}, {1, "%d"}};
    EXPECT_EQ(run.write, S_OK);
    // EXPECT_TRUE on == is used so a failure prints only the piece count rather than the
    // 100000-character literal.
    EXPECT_TRUE(run.writePieces == expected) << run.writePieces.size() << " pieces";
    EXPECT_EQ(run.read, S_OK);
    EXPECT_TRUE(run.readPieces == expected) << run.readPieces.size() << " pieces";
}

// A malformed conversion followed by a long run that several parts of a conversion could each take
// (flags, width, list count) is refused as the same conversion with a short run is: the pieces
// before it and the result alike, whatever the run's length.
TEST(FormatTokenizerTest, LongMalformedConversionsAreRefusedLikeShortOnes) {
    // Each shape is a head, one character repeated, and a tail; {"%", '0', "#"} with length 4
    // gives "%0000#".
    const struct {
        const char* head;
        char run;
        const char* tail;
    } shapes[] = {
        {"ab%", '0', ""}, {"%", '0', "#"}, {"%", ' ', ""}, {"%-", '0', "."}, {"%,", '1', ""}, {"%*", ' ', "("},
    };
    // Every shape is run through both tokenizers with a 4-character and a 64000-character run.
    for (const auto& shape : shapes) {
        for (const Tokenizer tokenize : {TokenizeWriteFormat, TokenizeReadFormat}) {
            const auto format = [&](std::size_t length) { return shape.head + std::string(length, shape.run) + shape.tail; };
            Pieces shortPieces;
            Pieces longPieces;
            // The short form must fail with E_UNEXPECTED, and the long form must match both its
            // result and its pieces; for "ab%0000" both keep the piece {Literal, "ab"}.
            const HRESULT shortResult = Tokenize(tokenize, format(4).c_str(), shortPieces);
            EXPECT_EQ(shortResult, E_UNEXPECTED) << format(4);
            EXPECT_EQ(Tokenize(tokenize, format(64000).c_str(), longPieces), shortResult) << format(4);
            EXPECT_EQ(longPieces, shortPieces) << format(4);
        }
    }
}

}  // namespace
