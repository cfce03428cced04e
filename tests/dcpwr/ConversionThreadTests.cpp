// Two channels and the driver called from three threads at once against the scripted instrument:
// each call converts its enum value with the keyword table of its own member, never with the table
// of a member that another thread is running at the same time.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include "DcPwrTestDriver.h"
#include "QuorvelStroviLib.h"

namespace {

using dcpwrtest::DcPwrDriver;

constexpr int Rounds = 200;

TEST(ConversionThreadTest, EachCallUsesTheTableOfItsOwnMember) {
    DcPwrDriver driver("VTX20-A2");
    auto outputs = driver.Query<IQuorvelStroviOutputs>();
    auto first = driver.Channel<IQuorvelStroviOutputChannel>(0);
    auto second = driver.Channel<IQuorvelStroviOutputChannel>(1);
    ASSERT_TRUE(outputs && first && second);
    // 0 is a value of all three members, with a different keyword in each table.
    const std::function<HRESULT()> calls[] = {
        [&] { return first->put_OutputRise(QuorvelStroviOutputRiseSlow); },
        [&] { return second->put_OutputPriority(QuorvelStroviOutputPriorityConstantCurrent); },
        [&] { return outputs->put_Delay(VARIANT_FALSE); },
    };
    std::vector<int> failures(3);
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&call = calls[t], &failed = failures[t]] {
            coretest::ComApartment apartment;
            for (int round = 0; round < Rounds; ++round) failed += call() != S_OK;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ((std::vector<int>{0, 0, 0}), failures);

    std::map<std::string, int> sent;
    for (const std::string& message : driver.Sent()) ++sent[message];
    EXPECT_EQ((std::map<std::string, int>{{"OUTP:RISE:TIME SLOW,(@1)\n", Rounds},
                                          {"SYST:CONF:STAR:PRI CC,(@2)\n", Rounds},
                                          {"OUTP:DEL OFF\n", Rounds}}),
              sent);
    EXPECT_TRUE(driver.StacksEmpty());
}

}  // namespace
