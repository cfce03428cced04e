// The settings of the outputs: defaults, values read back per channel, limits by model, "*RST",
// and the errors of bad values, channels and parameters.
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>
#include "PowerSupplyTest.h"

namespace simtest {
namespace {

using qvsim::InstrumentModel;

// What every query answers on a VTX20-A4 after construction and after "*RST".
const std::vector<Exchange> kA4Defaults = {
    {"VOLT? (@1:4)", "0,0,0,0"},
    {"CURR? (@1:4)", "5.1,5.1,5.1,5.1"},
    {"VOLT:PROT? (@1)", "22.5"},
    {"CURR:PROT? (@4)", "5.5"},
    {"OUTP? (@1:4)", "0,0,0,0"},
    {"OUTP:DEL?", "OFF"},
    {"OUTP:DEL:ON? (@1);OUTP:DEL:OFF? (@2)", "0;0"},
    {"OUTP:RISE:TIME? (@1:4)", "FAST,FAST,FAST,FAST"},
    {"SYST:CONF:STAR:PRI? (@1,3)", "CC,CC"},
    {"OUTP:PROT:ISO?", "ALL"},
    {"OUTP:PROT:WDOG?", "0"},
    {"TRAC?", "OFF"},
    {"TRAC:MODE?", "ABS"},
    {"TRAC:BASE:CHAN?", "1"},
    {"TRAC:ABS:VOLT?;TRAC:ABS:CURR?", "0;0"},
    {"TRAC:RAT:VOLT?;TRAC:RAT:CURR?", "1;1"},
    {"TRAC:SYNC? (@1:4)", "0,0,0,0"},
    {"TRAC:BASE?", "0,0"},
    {"MEAS:ALL? (@1:4)", "0,0,0,0,0,0,0,0"},
    {"STAT:OPER:INST:ISUM1?;STAT:QUES:INST:ISUM4?", "0;0"},
};

using OutputSettingTest = PowerSupplyTest;

TEST_F(OutputSettingTest, EverySettingStartsAtItsDefault) {
    // Every default is checked one exchange at a time, and none of the queries may queue an error.
    ExpectReplies(kA4Defaults);
    EXPECT_EQ(sim.Errors(), Errors{});
}

// The cases also show parsing rules. Channel ranges may run backwards, as in (@3:1), and lists may
// be out of order, as in (@3,1). Lowercase keywords and long forms are accepted, and numbers read
// back in their shortest form: "1.500000" as 1.5 and "1e+01" as 10. A channel number of 2.6 rounds
// to 3.
TEST_F(OutputSettingTest, SettingsReadBackOnTheirOwnChannel) {
    const struct {
        const char* command;
        Exchange check;
    } cases[] = {
        {"VOLT 5,(@2)", {"VOLT? (@1:4)", "0,5,0,0"}},
        {"VOLT 12.5,(@1:3)", {"VOLT? (@3:1)", "12.5,12.5,12.5"}},
        {"CURR 1.500000,(@1)", {"CURR? (@1,2)", "1.5,5.1"}},
        {"VOLT:PROT 12.500000,(@3)", {"VOLT:PROT? (@1:3)", "22.5,22.5,12.5"}},
        {"CURR:PROT 0.125,(@4)", {"CURR:PROT? (@4)", "0.125"}},
        {"OUTP:DEL:ON 0.100000,(@2);OUTP:DEL:OFF 0.2,(@2)", {"OUTP:DEL:ON? (@2);OUTP:DEL:OFF? (@2)", "0.1;0.2"}},
        {"OUTP:RISE:TIME SLOW,(@2)", {"OUTP:RISE:TIME? (@1:2)", "FAST,SLOW"}},
        {"SYST:CONF:STAR:PRI cv,(@1)", {"SYST:CONF:STAR:PRI? (@1)", "CV"}},
        {"OUTP 1,(@1)", {"OUTP? (@1:2)", "1,0"}},
        {"OUTP ON,(@2,4)", {"OUTP? (@1:4)", "0,1,0,1"}},
        {"OUTP:DEL ON", {"OUTP:DEL?", "ON"}},
        {"OUTP:PROT:ISO SELF", {"OUTP:PROT:ISO?", "SELF"}},
        {"OUTP:PROT:WDOG 5", {"OUTP:PROT:WDOG?", "5"}},
        {"TRAC ON", {"TRAC?", "ON"}},
        {"TRAC:MODE RAT", {"TRAC:MODE?", "RAT"}},
        {"TRAC:BASE:CHAN 2", {"TRAC:BASE:CHAN?", "2"}},
        {"TRAC:BASE:CHAN 2.6", {"TRAC:BASE:CHAN?", "3"}},
        {"TRAC:ABS:CURR 0.125;TRAC:ABS:VOLT -1", {"TRAC:ABS:CURR?;TRAC:ABS:VOLT?", "0.125;-1"}},
        {"TRAC:RAT:CURR 0.5;TRAC:RAT:VOLT 2", {"TRAC:RAT:CURR?;TRAC:RAT:VOLT?", "0.5;2"}},
        {"TRAC:SYNC ON,(@3,1)", {"TRAC:SYNC? (@1:4)", "1,0,1,0"}},
        {"VOLTAGE:PROTECTION 1e+01,(@1)", {"volt:prot? (@1)", "10"}},
    };
    for (const auto& c : cases) {
        // Reset before each case, so every check compares against the defaults with only its own
        // command applied.
        sim.Reset();
        Run(c.command);
        EXPECT_EQ(Query(c.check.message), c.check.reply) << c.command;
        EXPECT_EQ(sim.Errors(), Errors{}) << c.command;
    }
}

TEST_F(OutputSettingTest, LimitsFollowTheModel) {
    const struct {
        InstrumentModel model;
        std::vector<Exchange> exchanges;
    } cases[] = {
        {InstrumentModel::VTX20_A2,
         {{"CURR? MIN,(@1);CURR? MAX,(@1)", "0;10.2"}, {"CURR:PROT? MAX,(@2)", "11"}, {"CURR? (@1:2)", "10.2,10.2"}}},
        {InstrumentModel::VTX20_A3, {{"CURR? MIN,(@1);CURR? MAX,(@1)", "0;6.12"}, {"CURR:PROT? MAX,(@3)", "6.6"}}},
        {InstrumentModel::VTX20_A4,
         {{"VOLT? MIN,(@3);VOLT? MAX,(@3)", "0;20.5"},
          {"VOLT:PROT? MIN,(@1);VOLT:PROT? MAXIMUM,(@1);VOLT:PROT? DEF,(@1)", "0.5;22.5;22.5"},
          {"CURR? max,(@1:2)", "5.1,5.1"},
          {"OUTP:DEL:ON? MAX,(@1)", "1000"},
          {"OUTP:PROT:WDOG? MAX;OUTP:PROT:WDOG? MIN", "3600;0"},
          {"TRAC:ABS:VOLT? MIN;TRAC:RAT:CURR? MAX", "-20.5;10"}}},
    };
    for (const auto& c : cases) {
        // The same queries give different limits depending only on the model.
        sim.SetModel(c.model);
        ExpectReplies(c.exchanges);
    }
    // Back on the A4 for the rest of the test, so the limits below are the A4's.
    sim.SetModel(InstrumentModel::VTX20_A4);
    // MIN and MAX used as values set the limit itself. For example, VOLT MAX on channel 1 reads
    // back 20.5.
    Run("VOLT MAX,(@1);CURR MIN,(@2);VOLT:PROT MIN,(@3);OUTP:PROT:WDOG MAX");
    ExpectReplies(
        {{"VOLT? (@1)", "20.5"}, {"CURR? (@2)", "0"}, {"VOLT:PROT? (@3)", "0.5"}, {"OUTP:PROT:WDOG?", "3600"}});
    // DEF as a value restores the default, which is 0 V here.
    Run("VOLT DEF,(@1)");
    ExpectReplies({{"VOLT? (@1)", "0"}});
    EXPECT_EQ(sim.Errors(), Errors{});
}

TEST_F(OutputSettingTest, ResetRestoresTheDefaultsAndKeepsStatusAndLoads) {
    // Every setting is moved away from its default, so kA4Defaults matching after *RST shows that
    // *RST restored each one.
    Run("VOLT 5,(@1:4);CURR 1,(@1:4);VOLT:PROT 10,(@2);CURR:PROT 2,(@3);OUTP 1,(@1:4);OUTP:DEL ON;"
        "OUTP:DEL:ON 1,(@1);OUTP:RISE:TIME SLOW,(@1:4);SYST:CONF:STAR:PRI CV,(@1);OUTP:PROT:ISO SELF;"
        "OUTP:PROT:WDOG 10;TRAC ON;TRAC:MODE RAT;TRAC:BASE:CHAN 4;TRAC:BASE:ANCH;TRAC:ABS:VOLT 1;"
        "TRAC:RAT:VOLT 2;TRAC:SYNC ON,(@1:3)");
    sim.SetLoad(1, 10.0);
    sim.PushError(-222, "Data out of range");
    // *RST changes settings only. The error queue and the load set through SetLoad must survive
    // it.
    Run("*RST");
    ExpectReplies(kA4Defaults);
    EXPECT_EQ(sim.Errors(), (Errors{{-222, "Data out of range"}}));
    EXPECT_EQ(sim.Output(1).loadOhms, 10.0);
    Run("VOLT 5,(@1);OUTP 1,(@1)");
    // 5 V into the kept 10 ohm load gives 0.5 A, which proves the load outlived *RST.
    ExpectReplies({{"MEAS:CURR? (@1)", "0.5"}});
}

// Each unit is checked against the code it must queue. Out-of-range values give -222; wrong data
// types, including inf and malformed channel lists, give -104; keywords or channels the instrument
// lacks give -224. Missing parameters give -109, extra ones give -108, ISUM suffixes outside 1 to
// 4 give -114, and unknown headers give -113.
TEST_F(OutputSettingTest, BadValuesChannelsAndParametersAreQueuedAndChangeNothing) {
    const struct {
        const char* unit;
        int code;
    } cases[] = {
        {"VOLT 30,(@1)", -222},
        {"VOLT -0.5,(@1)", -222},
        {"CURR 5.2,(@1)", -222},
        {"VOLT:PROT 0.25,(@1)", -222},
        {"OUTP:DEL:ON 1001,(@1)", -222},
        {"OUTP:PROT:WDOG -1", -222},
        {"TRAC:BASE:CHAN 5", -222},
        {"TRAC:BASE:CHAN 0", -222},
        {"TRAC:RAT:VOLT 11", -222},
        {"VOLT abc,(@1)", -104},
        {"VOLT inf,(@1)", -104},
        {"VOLT 1.2.3,(@1)", -104},
        {"VOLT 5,(1)", -104},
        {"VOLT 5,(@1;", -104},
        {"VOLT 5,(@a)", -104},
        {"VOLT 5,(@1:)", -104},
        {"TRAC:BASE:CHAN two", -104},
        {"VOLT 5,(@5)", -224},
        {"VOLT 5,(@0)", -224},
        {"VOLT 5,(@1:5)", -224},
        {"VOLT? (@9)", -224},
        {"VOLT? MID,(@1)", -224},
        {"OUTP 2,(@1)", -224},
        {"OUTP:RISE:TIME MEDIUM,(@1)", -224},
        {"SYST:CONF:STAR:PRI CP,(@1)", -224},
        {"OUTP:PROT:ISO NONE", -224},
        {"TRAC:MODE BOTH", -224},
        {"TRAC:SYNC MAYBE,(@1)", -224},
        {"TRAC maybe", -224},
        {"MEAS:VOLT? (@5)", -224},
        {"VOLT 5", -109},
        {"VOLT? ", -109},
        {"OUTP:PROT:ISO", -109},
        {"VOLT 5,(@1),3", -108},
        {"OUTP:ALL 1", -108},
        {"OUTP:PROT:CLE (@1)", -108},
        {"TRAC:BASE? 1", -108},
        {"STAT:OPER:INST:ISUM1? 1", -108},
        {"STAT:OPER:INST:ISUM5?", -114},
        {"STAT:QUES:INST:ISUM0?", -114},
        {"STAT:QUES:INST:ISUM12345678901?", -114},
        {"VOLT:PROTX 1,(@1)", -113},
        {"VOLT2 1,(@1)", -113},
        {"OUTP:DEL:ON:NOW 1,(@1)", -113},
        {"MEAS:POW? (@1)", -113},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        sim.Reset();
        Run(c.unit);
        const Errors errors = sim.Errors();
        // Exactly one error per unit, so no unit may queue a second error. ASSERT ends the test at
        // the first case that fails this.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, c.code);
        // Codes from -200 down are execution errors and set bit 16. The -100 range codes are
        // command errors and set bit 32.
        EXPECT_EQ(Query("*ESR?"), c.code <= -200 ? "16" : "32");
        // All defaults are checked in one joined message, which shows the bad unit changed
        // nothing.
        ExpectRepliesAtOnce(kA4Defaults);
    }
}

TEST_F(OutputSettingTest, ChannelsTheModelLacksAreRefused) {
    sim.SetModel(InstrumentModel::VTX20_A2);
    // The A2 has channels 1 and 2 only. The range (@2:3) is refused as a whole, so channel 2 is
    // not switched on either.
    Run("VOLT 1,(@3);OUTP 1,(@2:3)");
    EXPECT_EQ(sim.Errors(), (Errors{{-224, "Illegal parameter value"}, {-224, "Illegal parameter value"}}));
    ExpectReplies({{"VOLT? (@1:2)", "0,0"}, {"OUTP? (@1:2)", "0,0"}, {"MEAS:VOLT? (@2:1)", "0,0"}});
    // SetLoad reports a channel the model lacks by throwing, rather than through the error queue.
    EXPECT_THROW(sim.SetLoad(3, 1.0), std::out_of_range);
}

}  // namespace
}  // namespace simtest
