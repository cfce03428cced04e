// What follows from the settings and the loads: measurements in constant voltage or constant
// current, the summary bits, protection trips held until cleared, isolation, and tracking.
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include "PowerSupplyTest.h"

namespace simtest {
namespace {

constexpr double kOpen = std::numeric_limits<double>::infinity();

using OutputStateTest = PowerSupplyTest;

TEST_F(OutputStateTest, MeasurementsFollowSettingsAndLoad) {
    const struct {
        const char* settings;
        double load;
        const char* voltage;
        const char* current;
        const char* operation;  // constant voltage 256, constant current 1024
    } cases[] = {
        {"VOLT 5,(@1);CURR 1,(@1)", 10.0, "0", "0", "0"},  // output off
        {"VOLT 5,(@1);CURR 1,(@1);OUTP 1,(@1)", kOpen, "5", "0", "256"},
        {"VOLT 5,(@1);CURR 1,(@1);OUTP 1,(@1)", 10.0, "5", "0.5", "256"},
        {"VOLT 10,(@1);CURR 2,(@1);OUTP 1,(@1)", 5.0, "10", "2", "256"},  // just within the limit
        {"VOLT 5,(@1);CURR 1,(@1);OUTP 1,(@1)", 2.0, "2", "1", "1024"},
        {"VOLT 5,(@1);CURR 1,(@1);OUTP 1,(@1)", 0.0, "0", "1", "1024"},
        {"VOLT 0,(@1);CURR 0,(@1);OUTP 1,(@1)", 2.0, "0", "0", "256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " into " + std::to_string(c.load));
        sim.Reset();
        sim.SetLoad(1, c.load);
        Run(c.settings);
        ExpectReplies({
            {"MEAS:VOLT? (@1)", c.voltage},
            {"MEAS:CURR? (@1)", c.current},
            {"MEAS:ALL? (@1)", std::string(c.voltage) + "," + c.current},
            {"STAT:OPER:INST:ISUM1?", c.operation},
            {"STAT:QUES:INST:ISUM1?", "0"},
        });
    }
}

TEST_F(OutputStateTest, MeasurementsOverRangesKeepTheListsOrder) {
    sim.SetLoad(2, 4.0);
    Run("VOLT 1,(@1);VOLT 2,(@2);VOLT 3,(@3);OUTP 1,(@1:3)");
    ExpectReplies({
        {"MEAS:VOLT? (@1:4)", "1,2,3,0"},
        {"MEAS:VOLT? (@3:1)", "3,2,1"},
        {"MEAS:CURR? (@1:3)", "0,0.5,0"},
        {"MEAS:ALL? (@1:2)", "1,0,2,0.5"},
        {"MEAS:ALL? (@2,1)", "2,0.5,1,0"},
        {"STAT:OPER:INST:ISUM?;STAT:OPER:INST:ISUM4?", "256;0"},  // no suffix is channel 1
        {"stat:operation:instrument:isummary2?", "256"},
    });
}

TEST_F(OutputStateTest, OvervoltageTripHoldsTheOutputOffUntilCleared) {
    Run("OUTP:PROT:ISO SELF;VOLT 10,(@1);VOLT:PROT 8,(@1);VOLT 3,(@2);OUTP 1,(@1:2)");
    ExpectReplies({
        {"OUTP? (@1:2)", "0,1"},
        {"STAT:OPER:INST:ISUM1?;STAT:QUES:INST:ISUM1?", "0;1"},
        {"STAT:QUES:INST:ISUM2?", "0"},
        {"MEAS:VOLT? (@1)", "0"},
    });
    EXPECT_EQ(sim.Output(1).tripped, qvsim::Protection::OverVoltage);
    Run("OUTP 1,(@1)");
    EXPECT_EQ(sim.Errors(), (Errors{{-221, "Settings conflict"}}));
    ExpectReplies({{"OUTP? (@1)", "0"}, {"*ESR?", "16"}});

    // Clearing with the cause still present trips again when the output comes back.
    Run("OUTP:PROT:CLE");
    ExpectReplies({{"STAT:QUES:INST:ISUM1?", "0"}, {"OUTP? (@1)", "0"}});
    Run("OUTP 1,(@1)");
    ExpectReplies({{"STAT:QUES:INST:ISUM1?", "1"}, {"OUTP? (@1)", "0"}});
    Run("OUTP:PROT:CLE;VOLT 5,(@1);OUTP 1,(@1)");
    ExpectReplies({{"OUTP? (@1)", "1"}, {"STAT:OPER:INST:ISUM1?;STAT:QUES:INST:ISUM1?", "256;0"}});

    // Lowering the limit under a running output trips it at once.
    Run("VOLT:PROT 4.5,(@1)");
    ExpectReplies({{"OUTP? (@1:2)", "0,1"}, {"STAT:QUES:INST:ISUM1?", "1"}});
}

TEST_F(OutputStateTest, OvercurrentTripWithIsolationAllSwitchesEveryOutputOff) {
    const struct {
        const char* isolation;
        const char* othersAfterTrip;
    } cases[] = {
        {"ALL", "0,0,0"},
        {"SELF", "0,1,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isolation);
        sim.Reset();
        sim.SetLoad(1, 5.0);
        Run(std::string("OUTP:PROT:ISO ") + c.isolation + ";VOLT 5,(@1:3);CURR:PROT 2,(@1);OUTP 1,(@1:3)");
        ExpectReplies({{"OUTP? (@1:3)", "1,1,1"}, {"MEAS:CURR? (@1)", "1"}});
        sim.SetLoad(1, 2.0);  // 2.5 A, above the protection limit
        ExpectReplies({
            {"OUTP? (@1:3)", c.othersAfterTrip},
            {"STAT:QUES:INST:ISUM1?;STAT:QUES:INST:ISUM2?", "2;0"},
        });
        // Switching all on leaves the tripped one off.
        Run("OUTP:ALL");
        EXPECT_EQ(sim.Errors(), (Errors{{-221, "Settings conflict"}}));
        ExpectReplies({{"OUTP? (@1:4)", "0,1,1,1"}});
        Run("OUTP:PROT:CLE;CURR 1,(@1);OUTP:ALL");
        ExpectReplies({{"OUTP? (@1:4)", "1,1,1,1"}, {"STAT:OPER:INST:ISUM1?", "1024"}, {"MEAS:ALL? (@1)", "2,1"}});
    }
}

TEST_F(OutputStateTest, SyncedOutputsFollowTheBaseChannel) {
    Run("TRAC:BASE:CHAN 2;TRAC:SYNC ON,(@1,3);TRAC:ABS:VOLT 1;TRAC:ABS:CURR -0.5;TRAC ON;VOLT 5,(@2);CURR 2,(@2)");
    ExpectReplies({{"VOLT? (@1:4)", "6,5,6,0"}, {"CURR? (@1:4)", "1.5,2,1.5,5.1"}});
    Run("TRAC:MODE RAT;TRAC:RAT:VOLT 0.5;TRAC:RAT:CURR 2");
    ExpectReplies({{"VOLT? (@1:4)", "2.5,5,2.5,0"}, {"CURR? (@1:3)", "4,2,4"}});
    // Followers stay within their ratings.
    Run("TRAC:RAT:VOLT 10");
    ExpectReplies({{"VOLT? (@1:3)", "20.5,5,20.5"}});
    // A follower set on its own is brought back; one taken out of the set keeps its value.
    Run("VOLT 1,(@1);TRAC:SYNC OFF,(@3);VOLT 1,(@2)");
    ExpectReplies({{"VOLT? (@1:3)", "10,1,20.5"}, {"TRAC:SYNC? (@1:3)", "1,0,0"}});
    // Off: nothing follows.
    Run("TRAC OFF;VOLT 2,(@2)");
    ExpectReplies({{"VOLT? (@1:3)", "10,2,20.5"}});
    EXPECT_EQ(sim.Errors(), Errors{});
}

TEST_F(OutputStateTest, AnchoringTakesTheBaseChannelsSettings) {
    Run("VOLT 5,(@3);CURR 2,(@3);TRAC:BASE:CHAN 3");
    ExpectReplies({{"TRAC:BASE?", "0,0"}});
    Run("TRAC:BASE:ANCH;VOLT 7,(@3)");
    ExpectReplies({{"TRAC:BASE?", "5,2"}});
    Run("TRAC:BASE:ANCHOR");
    ExpectReplies({{"TRAC:BASE?", "7,2"}});
}

}  // namespace
}  // namespace simtest
