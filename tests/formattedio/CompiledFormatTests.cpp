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
std::string NumberedCommand(int number) { return "SOUR" + std::to_string(number) + ":VOLT 1.5,(@" + std::to_string(number % 4 + 1) + ")"; }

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
        EXPECT_EQ(FormatToString(command, nullptr, "VOLT %d %", 1), E_UNEXPECTED);
        EXPECT_EQ(command, "kept");
    }
    CompiledFormatPtr compiled;
    EXPECT_EQ(CompileReadFormat("%lf %X", compiled), E_UNEXPECTED);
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
    EXPECT_NE(first, second);
    ASSERT_EQ(CompileWriteFormat("%d,%lf", first), S_OK);
    ASSERT_EQ(CompileWriteFormat(std::string("%d,%lf"), second), S_OK);
    EXPECT_EQ(first, second);
    ASSERT_EQ(first->Items().size(), 3u);
    EXPECT_EQ(std::string(first->Items()[2].start, first->Items()[2].length), "%lf");
}

}  // namespace
