// The members of IQuorvelStroviOutputChannel against a scripted instrument: the message each member
// sends on which channel, the reply it reads, its result, its out-values and its error text;
// refusals before any I/O, and the command stacks left empty on every path.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include "DcPwrTestDriver.h"
#include "MemberCaseTable.h"
#include "QuorvelStroviLib.h"

namespace {

using namespace dcpwrtest;
using MemberCase = dcpwrtest::MemberCase<IQuorvelStroviOutputChannel>;

using Channel = IQuorvelStroviOutputChannel;

using Call = MemberCall<IQuorvelStroviOutputChannel>;

// Wraps a getter that writes one value through a pointer into a row's call; the rows show the
// expected text, for example +1.2500E+00 read as a double prints as 1.25 and a true VARIANT_BOOL
// prints as -1.
template <class Value, class Getter>
Call Get(Getter getter) {
    return GetValue<Channel, Value>(getter);
}

// Wraps a call that has no out-value; every Do row expects its text to be "".
template <class Action>
Call Do(Action action) {
    return DoAction<Channel>(action);
}

// Both out-values as "Min;Max"; each starts at 7 to show whether it was written.
template <class Query>
Call MinMax(Query query) {
    // query is captured by value so the call outlives this function, and its HRESULT is returned
    // whatever the text, so a refused call still reports 7;7 when neither value was written.
    return [query](Channel& channel, std::string& out) {
        double min = 7, max = 7;
        // Rows that test a null output ignore one of these pointers and pass nullptr in its place,
        // so the other value, left untouched, still reads 7.
        const HRESULT hr = query(channel, &min, &max);
        // Text formats each double, so reply 0.0;20.5 is expected as 0;20.5.
        out = Text(min) + ";" + Text(max);
        return hr;
    };
}

// The elements of the new array joined by commas, "null" when none was made.
Call All() {
    return [](Channel& channel, std::string& out) {
        // values starts null, so a call that makes no array reports "null"; a made array goes to
        // TakeArrayText<double>, so reply 5.0,0.5 is expected as 5,0.5, and a one-value reply such
        // as 3 still gives "3".
        SAFEARRAY* values = nullptr;
        const HRESULT hr = channel.MeasureAll(&values);
        out = values ? TakeArrayText<double>(values) : "null";
        return hr;
    };
}

// A parameterised fixture with no state of its own, so each row runs independently of the others.
class ChannelMemberTest : public ::testing::TestWithParam<MemberCase> {};

TEST_P(ChannelMemberTest, SendsReadsAndAnswers) {
    // GetParam gives the current row; the scripting of the instrument and every comparison happen
    // in CheckMemberCase.
    CheckMemberCase(GetParam());
}

// Each row gives a name, a zero-based channel index, the scripted replies, the call, the expected
// HRESULT, the expected messages, the expected out-text and the expected error text. Index 0 to 3
// appears as (@1) to (@4), and 1.0/3 is sent as 0.333333333333333. A min/max query sends both
// parts in one message joined by ';' and reads one reply with two values. Expected enum texts are
// numbers: FAST 1, SLOW 0, CC 0, CV 1. An empty message list means nothing may be sent.
const MemberCase Members[] = {
    // Methods: the channel number last, numbers with fifteen significant digits.
    {"ConfigureCurrentLimit", 1, {}, Do([](Channel& c) { return c.ConfigureCurrentLimit(1.25); }), S_OK,
     {"CURR 1.25,(@2)\n"}, "", ""},
    {"QueryCurrentLimitMinMax", 0, {"0;6.12"},
     MinMax([](Channel& c, double* min, double* max) { return c.QueryCurrentLimitMinMax(min, max); }), S_OK,
     {"CURR? MIN,(@1);CURR? MAX,(@1)\n"}, "0;6.12", ""},
    {"ConfigureOCP", 3, {}, Do([](Channel& c) { return c.ConfigureOCP(1.0 / 3); }), S_OK,
     {"CURR:PROT 0.333333333333333,(@4)\n"}, "", ""},
    {"QueryVoltageLevelMinMax", 2, {"0.0;20.5"},
     MinMax([](Channel& c, double* min, double* max) { return c.QueryVoltageLevelMinMax(min, max); }), S_OK,
     {"VOLT? MIN,(@3);VOLT? MAX,(@3)\n"}, "0;20.5", ""},
    {"ConfigureOVP", 0, {}, Do([](Channel& c) { return c.ConfigureOVP(30); }), S_OK, {"VOLT:PROT 30,(@1)\n"}, "", ""},
    {"Measure voltage", 1, {"4.999"},
     Get<double>([](Channel& c, double* v) { return c.Measure(QuorvelStroviMeasurementTypeVoltage, v); }), S_OK,
     {"MEAS:VOLT? (@2)\n"}, "4.999", ""},
    {"Measure current", 3, {"0.0125"},
     Get<double>([](Channel& c, double* v) { return c.Measure(QuorvelStroviMeasurementTypeCurrent, v); }), S_OK,
     {"MEAS:CURR? (@4)\n"}, "0.0125", ""},
    {"MeasureAll", 2, {"5.0,0.5"}, All(), S_OK, {"MEAS:ALL? (@3)\n"}, "5,0.5", ""},
    {"MeasureAll one value", 0, {"3"}, All(), S_OK, {"MEAS:ALL? (@1)\n"}, "3", ""},
    {"ResetOutputProtection", 3, {}, Do([](Channel& c) { return c.ResetOutputProtection(); }), S_OK,
     {"OUTP:PROT:CLE\n"}, "", ""},
    // Properties.
    {"get_CurrentLimit", 0, {"+1.2500E+00"}, Get<double>([](Channel& c, double* v) { return c.get_CurrentLimit(v); }),
     S_OK, {"CURR? (@1)\n"}, "1.25", ""},
    {"put_CurrentLimit", 1, {}, Do([](Channel& c) { return c.put_CurrentLimit(2.5); }), S_OK, {"CURR 2.5,(@2)\n"}, "",
     ""},
    {"get_OCPLimit", 2, {"3.3"}, Get<double>([](Channel& c, double* v) { return c.get_OCPLimit(v); }), S_OK,
     {"CURR:PROT? (@3)\n"}, "3.3", ""},
    {"put_OCPLimit", 2, {}, Do([](Channel& c) { return c.put_OCPLimit(3.3); }), S_OK, {"CURR:PROT 3.3,(@3)\n"}, "",
     ""},
    {"get_VoltageLevel", 1, {"5.000"}, Get<double>([](Channel& c, double* v) { return c.get_VoltageLevel(v); }), S_OK,
     {"VOLT? (@2)\n"}, "5", ""},
    {"put_VoltageLevel", 0, {}, Do([](Channel& c) { return c.put_VoltageLevel(12.5); }), S_OK, {"VOLT 12.5,(@1)\n"},
     "", ""},
    {"get_OVPLimit", 3, {"22"}, Get<double>([](Channel& c, double* v) { return c.get_OVPLimit(v); }), S_OK,
     {"VOLT:PROT? (@4)\n"}, "22", ""},
    {"put_OVPLimit", 3, {}, Do([](Channel& c) { return c.put_OVPLimit(22); }), S_OK, {"VOLT:PROT 22,(@4)\n"}, "", ""},
    {"get_Enabled 1", 0, {"1"}, Get<VARIANT_BOOL>([](Channel& c, VARIANT_BOOL* v) { return c.get_Enabled(v); }), S_OK,
     {"OUTP? (@1)\n"}, "-1", ""},
    {"get_Enabled 0", 1, {"0"}, Get<VARIANT_BOOL>([](Channel& c, VARIANT_BOOL* v) { return c.get_Enabled(v); }), S_OK,
     {"OUTP? (@2)\n"}, "0", ""},
    {"put_Enabled true", 0, {}, Do([](Channel& c) { return c.put_Enabled(VARIANT_TRUE); }), S_OK, {"OUTP 1,(@1)\n"},
     "", ""},
    {"put_Enabled 1", 2, {}, Do([](Channel& c) { return c.put_Enabled(1); }), S_OK, {"OUTP 1,(@3)\n"}, "", ""},
    {"put_Enabled false", 1, {}, Do([](Channel& c) { return c.put_Enabled(VARIANT_FALSE); }), S_OK, {"OUTP 0,(@2)\n"},
     "", ""},
    {"get_OnDelay", 1, {"0.25"}, Get<double>([](Channel& c, double* v) { return c.get_OnDelay(v); }), S_OK,
     {"OUTP:DEL:ON? (@2)\n"}, "0.25", ""},
    {"put_OnDelay", 0, {}, Do([](Channel& c) { return c.put_OnDelay(0.5); }), S_OK, {"OUTP:DEL:ON 0.5,(@1)\n"}, "",
     ""},
    {"get_OffDelay", 2, {"1.5"}, Get<double>([](Channel& c, double* v) { return c.get_OffDelay(v); }), S_OK,
     {"OUTP:DEL:OFF? (@3)\n"}, "1.5", ""},
    {"put_OffDelay", 3, {}, Do([](Channel& c) { return c.put_OffDelay(1.5); }), S_OK, {"OUTP:DEL:OFF 1.5,(@4)\n"}, "",
     ""},
    {"get_OutputRise FAST", 0, {"FAST"},
     Get<QuorvelStroviOutputRiseEnum>([](Channel& c, QuorvelStroviOutputRiseEnum* v) { return c.get_OutputRise(v); }),
     S_OK, {"OUTP:RISE:TIME? (@1)\n"}, "1", ""},
    {"get_OutputRise SLOW", 1, {"SLOW"},
     Get<QuorvelStroviOutputRiseEnum>([](Channel& c, QuorvelStroviOutputRiseEnum* v) { return c.get_OutputRise(v); }),
     S_OK, {"OUTP:RISE:TIME? (@2)\n"}, "0", ""},
    {"put_OutputRise FAST", 0, {}, Do([](Channel& c) { return c.put_OutputRise(QuorvelStroviOutputRiseFast); }), S_OK,
     {"OUTP:RISE:TIME FAST,(@1)\n"}, "", ""},
    {"put_OutputRise SLOW", 2, {}, Do([](Channel& c) { return c.put_OutputRise(QuorvelStroviOutputRiseSlow); }), S_OK,
     {"OUTP:RISE:TIME SLOW,(@3)\n"}, "", ""},
    {"get_OutputPriority CC", 0, {"CC"},
     Get<QuorvelStroviOutputPriorityEnum>(
         [](Channel& c, QuorvelStroviOutputPriorityEnum* v) { return c.get_OutputPriority(v); }),
     S_OK, {"SYST:CONF:STAR:PRI? (@1)\n"}, "0", ""},
    {"get_OutputPriority CV", 3, {"CV"},
     Get<QuorvelStroviOutputPriorityEnum>(
         [](Channel& c, QuorvelStroviOutputPriorityEnum* v) { return c.get_OutputPriority(v); }),
     S_OK, {"SYST:CONF:STAR:PRI? (@4)\n"}, "1", ""},
    {"put_OutputPriority CV", 0, {},
     Do([](Channel& c) { return c.put_OutputPriority(QuorvelStroviOutputPriorityConstantVoltage); }), S_OK,
     {"SYST:CONF:STAR:PRI CV,(@1)\n"}, "", ""},
    {"put_OutputPriority CC", 1, {},
     Do([](Channel& c) { return c.put_OutputPriority(QuorvelStroviOutputPriorityConstantCurrent); }), S_OK,
     {"SYST:CONF:STAR:PRI CC,(@2)\n"}, "", ""},
    // Values without a keyword fail the formatting and send nothing.
    {"Measure unknown type", 0, {},
     Get<double>([](Channel& c, double* v) { return c.Measure(static_cast<QuorvelStroviMeasurementTypeEnum>(5), v); }),
     InvalidValue, {}, "0", InvalidValueText("5", "Measure", "nVal")},
    {"put_OutputRise unknown", 0, {},
     Do([](Channel& c) { return c.put_OutputRise(static_cast<QuorvelStroviOutputRiseEnum>(2)); }), InvalidValue, {},
     "", InvalidValueText("2", "put_OutputRise", "nVal")},
    {"put_OutputPriority unknown", 0, {},
     Do([](Channel& c) { return c.put_OutputPriority(static_cast<QuorvelStroviOutputPriorityEnum>(-1)); }),
     InvalidValue, {}, "", InvalidValueText("-1", "put_OutputPriority", "nVal")},
    {"put_Enabled unknown", 0, {}, Do([](Channel& c) { return c.put_Enabled(2); }), InvalidValue, {}, "",
     InvalidValueText("2", "put_Enabled", "nVal")},
    // Replies without a keyword: the channel's tables match exactly and know no "ON".
    {"get_Enabled ON", 0, {"ON"}, Get<VARIANT_BOOL>([](Channel& c, VARIANT_BOOL* v) { return c.get_Enabled(v); }),
     UnexpectedResponse, {"OUTP? (@1)\n"}, "0", UnexpectedValueText("O", "VARIANT_BOOL")},
    {"get_OutputPriority XX", 0, {"XX"},
     Get<QuorvelStroviOutputPriorityEnum>(
         [](Channel& c, QuorvelStroviOutputPriorityEnum* v) { return c.get_OutputPriority(v); }),
     UnexpectedResponse, {"SYST:CONF:STAR:PRI? (@1)\n"}, "0", UnexpectedValueText("XX", "QuorvelStroviOutputPriorityEnum")},
    {"get_OutputRise fast", 0, {"fast"},
     Get<QuorvelStroviOutputRiseEnum>([](Channel& c, QuorvelStroviOutputRiseEnum* v) { return c.get_OutputRise(v); }),
     UnexpectedResponse, {"OUTP:RISE:TIME? (@1)\n"}, "0", UnexpectedValueText("fast", "QuorvelStroviOutputRiseEnum")},
    // The min/max queries clear neither value: an unreadable reply leaves both as passed.
    {"QueryVoltageLevelMinMax unreadable", 0, {"none"},
     MinMax([](Channel& c, double* min, double* max) { return c.QueryVoltageLevelMinMax(min, max); }), E_UNEXPECTED,
     {"VOLT? MIN,(@1);VOLT? MAX,(@1)\n"}, "7;7", ""},
    // Null outputs are refused in parameter order before anything is sent.
    {"QueryCurrentLimitMinMax null Max", 0, {},
     MinMax([](Channel& c, double* min, double*) { return c.QueryCurrentLimitMinMax(min, nullptr); }), NullPointer, {},
     "7;7", NullPointerText("QueryCurrentLimitMinMax", "Max")},
    {"QueryCurrentLimitMinMax both null", 0, {},
     Do([](Channel& c) { return c.QueryCurrentLimitMinMax(nullptr, nullptr); }), NullPointer, {}, "",
     NullPointerText("QueryCurrentLimitMinMax", "Min")},
    {"QueryVoltageLevelMinMax null Min", 0, {},
     MinMax([](Channel& c, double*, double* max) { return c.QueryVoltageLevelMinMax(nullptr, max); }), NullPointer, {},
     "7;7", NullPointerText("QueryVoltageLevelMinMax", "Min")},
    {"MeasureAll null", 0, {}, Do([](Channel& c) { return c.MeasureAll(nullptr); }), NullPointer, {}, "",
     NullPointerText("MeasureAll", "val")},
    {"get_OCPLimit null", 0, {}, Do([](Channel& c) { return c.get_OCPLimit(nullptr); }), NullPointer, {}, "",
     NullPointerText("get_OCPLimit", "val")},
};

// ValuesIn makes one instance per row; without a name generator gtest numbers the instances, so
// Members/ChannelMemberTest.SendsReadsAndAnswers/4 is the fifth row, ConfigureOVP.
INSTANTIATE_TEST_SUITE_P(Members, ChannelMemberTest, ::testing::ValuesIn(Members));

}  // namespace
