/*
 * Tests the cache of compiled formats behind CompileWriteFormat, CompileReadFormat and
 * FormatToString. A format kept once must come back as the same compiled object, while write and
 * read compiles of one text must stay apart. Eight threads asking for more formats than the cache
 * holds must still get correct text. A format that cannot be cut must fail the same way each time,
 * and a very long format must be compiled afresh on each call.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <string>
#include <thread>
#include <vector>

#include "formattedio/CompiledFormat.h"
#include "formattedio/FormatToString.h"

namespace {

// A format's text for each number: distinct texts, far more of them than the cache keeps.
std::string NumberedFormat(int number) { return "SOUR" + std::to_string(number) + ":VOLT %0.15lg,(@%d)"; }
// The text NumberedFormat(number) must give for 1.5 and channel number % 4 + 1; for 6 that is
// "SOUR6:VOLT 1.5,(@3)".
std::string NumberedCommand(int number) { return "SOUR" + std::to_string(number) + ":VOLT 1.5,(@" + std::to_string(number % 4 + 1) + ")"; }

// First in the program, before the tests below fill the cache: formats kept once are found again
// whatever was looked up in between, so none is compiled a second time.
TEST(CompiledFormatTest, FormatsUsedInTurnAreCompiledOnce) {
    const std::vector<std::string> pair = {"OUTP:PROT:WDOG %0.15lg", "TRAC:ABS:VOLT %0.15lg"};
    const std::vector<std::string> many = [] {
        std::vector<std::string> formats;
        for (int number = 0; number < 1000; ++number) formats.push_back(NumberedFormat(number));
        return formats;
    }();
    // The pair and then the 1000 formats are compiled once and their addresses recorded; three
    // later rounds must hand back the very same objects.
    for (const std::vector<std::string>* formats : {&pair, &many}) {
        std::vector<const CCompiledFormat*> first;
        for (const std::string& format : *formats) {
            CompiledFormatPtr compiled;
            ASSERT_EQ(CompileWriteFormat(format, compiled), S_OK) << format;
            first.push_back(compiled.get());
        }
        for (int round = 0; round < 3; ++round) {
            for (std::size_t i = 0; i < formats->size(); ++i) {
                CompiledFormatPtr compiled;
                ASSERT_EQ(CompileWriteFormat((*formats)[i], compiled), S_OK);
                EXPECT_EQ(compiled.get(), first[i]) << (*formats)[i];
            }
        }
    }
    // Reads keep their own compiled forms.
    CompiledFormatPtr written;
    CompiledFormatPtr read;
    ASSERT_EQ(CompileWriteFormat("%lf;%lf", written), S_OK);
    ASSERT_EQ(CompileReadFormat("%lf;%lf", read), S_OK);
    // The same text compiled for writing and for reading gives two different objects.
    EXPECT_NE(written, read);
    CompiledFormatPtr readAgain;
    ASSERT_EQ(CompileReadFormat(std::string("%lf;%lf"), readAgain), S_OK);
    EXPECT_EQ(read, readAgain);
}

TEST(CompiledFormatTest, ManyThreadsAndMoreFormatsThanTheCacheHoldsGiveTheSameText) {
    constexpr int threads = 8;
    constexpr int formats = 3000;
    std::vector<int> mismatches(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &mismatches] {
            for (int round = 0; round < 2; ++round) {
                for (int i = 0; i < formats; ++i) {
                    // Every thread also keeps asking for one shared format between the others.
                    const int number = i % 3 == 0 ? 7 : (i * 7 + t) % formats;
                    std::string command;
                    if (FAILED(FormatToString(command, nullptr, NumberedFormat(number), 1.5, number % 4 + 1)) ||
                        command != NumberedCommand(number)) {
                        // Each thread counts only in its own slot, so no counter is shared between
                        // threads.
                        ++mismatches[t];
                    }
                }
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    for (int t = 0; t < threads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST(CompiledFormatTest, AFormatThatCannotBeCutFailsAlikeEveryTime) {
    for (int call = 0; call < 3; ++call) {
        std::string command = "kept";
        // The lone trailing "%" cannot be cut into items, so E_UNEXPECTED comes back and command
        // keeps "kept".
        EXPECT_EQ(FormatToString(command, nullptr, "VOLT %d %", 1), E_UNEXPECTED);
        EXPECT_EQ(command, "kept");
    }
    CompiledFormatPtr compiled;
    EXPECT_EQ(CompileReadFormat("%lf %X", compiled), E_UNEXPECTED);
    // Even on failure the read compile hands back an object, one with no items.
    ASSERT_TRUE(compiled);
    EXPECT_TRUE(compiled->Items().empty());
}

TEST(CompiledFormatTest, ALongFormatIsCompiledWithoutBeingKeptAndReadsAsAnyOther) {
    const std::string literal(2000, 'x');
    std::string command;
    ASSERT_EQ(FormatToString(command, nullptr, literal + "%d" + literal, 7), S_OK);
    EXPECT_EQ(command, literal + "7" + literal);

    CompiledFormatPtr first;
    CompiledFormatPtr second;
    ASSERT_EQ(CompileWriteFormat(literal + "%d", first), S_OK);
    ASSERT_EQ(CompileWriteFormat(literal + "%d", second), S_OK);
    // A 2002-character format gives a new object on each call, so it is not kept.
    EXPECT_NE(first, second);
    ASSERT_EQ(CompileWriteFormat("%d,%lf", first), S_OK);
    ASSERT_EQ(CompileWriteFormat(std::string("%d,%lf"), second), S_OK);
    EXPECT_EQ(first, second);
    // "%d,%lf" cuts into three items, "%d", "," and "%lf", and the third item's start and length
    // span exactly "%lf".
    ASSERT_EQ(first->Items().size(), 3u);
    EXPECT_EQ(std::string(first->Items()[2].start, first->Items()[2].length), "%lf");
}

}  // namespace
