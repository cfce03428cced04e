// The outputs-wide members of IQuorvelStroviOutputs against a scripted instrument: the messages
// each sends, the replies it reads, its result, out-value and error text, and the command stacks
// left empty on every path; in simulation the settings come from the driver's cache and the
// members that talk to the instrument fail as not connected, sending nothing.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "DcPwrTestDriver.h"
#include "MemberCaseTable.h"
#include "IviCom.h"
#include "QuorvelStroviLib.h"
#include "OutputsSettingsCheck.h"

namespace {

using namespace dcpwrtest;

// These are the same value and text that the simulation tests use for the not-connected failure.
constexpr HRESULT NotConnected = static_cast<HRESULT>(0x8004701DL);
const char NotConnectedText[] = "QuorvelStrovi: A connection to the instrument has not been established.";

using Call = MemberCall<IQuorvelStroviOutputs>;
using OutputsCase = DriverMemberCase<IQuorvelStroviOutputs>;

// This wraps a typed getter for the case table. Value must be named because the out-type cannot be
// deduced from a lambda.
template <class Value, class Getter>
Call Get(Getter getter) {
    return GetValue<IQuorvelStroviOutputs, Value>(getter);
}

// Adapts a method that returns a SAFEARRAY of doubles. A null array gives empty text, which is why
// the failing simulated Measure expects "". A reply of 1.5,0.25,0 comes out as the same text.
template <class Measurement>
Call Array(Measurement measurement) {
    return [measurement](IQuorvelStroviOutputs& outputs, std::string& out) {
        SAFEARRAY* values = nullptr;
        const HRESULT hr = measurement(outputs, &values);
        out = values ? TakeArrayText<double>(values) : "";
        return hr;
    };
}

// Wraps a call that has no out-value. Every case built on it here expects empty out-text.
template <class Action>
Call Do(Action action) {
    return DoAction<IQuorvelStroviOutputs>(action);
}

class OutputsMemberTest : public ::testing::TestWithParam<OutputsCase> {};

TEST_P(OutputsMemberTest, SendsReadsAndAnswers) { CheckMemberCase(GetParam()); }

// The measurement type is captured by value, so each case keeps its own type.
const auto Measure = [](QuorvelStroviMeasurementTypeEnum type) {
    return Array([type](IQuorvelStroviOutputs& o, SAFEARRAY** v) { return o.Measure(type, v); });
};
const auto MeasureAll = Array([](IQuorvelStroviOutputs& o, SAFEARRAY** v) { return o.MeasureAll(v); });
// A VARIANT_BOOL out-value prints as -1 for true and 0 for false. For example, a reply of 1 reads
// as -1 and OFF reads as 0.
const auto GetDelay = Get<VARIANT_BOOL>([](IQuorvelStroviOutputs& o, VARIANT_BOOL* v) { return o.get_Delay(v); });
const auto GetIsolate = Get<QuorvelStroviOutputProtectionIsolateEnum>(
    [](IQuorvelStroviOutputs& o, QuorvelStroviOutputProtectionIsolateEnum* v) {
        return o.get_OutputProtectionIsolate(v);
    });
// The reply +2.500000E+01 prints as 25, so the text shows the parsed double and not the raw reply.
const auto GetWatchdog =
    Get<double>([](IQuorvelStroviOutputs& o, double* v) { return o.get_OutputProtectionWatchdog(v); });

// Each case gives name, model, mode, scripted replies, call, expected HRESULT, messages sent,
// out-text and error text. For example, Measure current on the three-channel model is scripted to
// reply 1.5,0.25,0, must send MEAS:CURR? (@1:3), and prints 1.5,0.25,0.
const OutputsCase Members[] = {
    {"TurnEnabledAll", "VTX20-A4", Mode::Instrument, {}, Do([](IQuorvelStroviOutputs& o) { return o.TurnEnabledAll(); }),
     S_OK, {"OUTP:ALL\n"}, "", ""},
    // The channel range follows the model; any type but current measures voltage.
    {"Measure current", "VTX20-A3", Mode::Instrument, {"1.5,0.25,0"}, Measure(QuorvelStroviMeasurementTypeCurrent),
     S_OK, {"MEAS:CURR? (@1:3)\n"}, "1.5,0.25,0", ""},
    {"Measure voltage", "VTX20-A4", Mode::Instrument, {"1,2,3,4"}, Measure(QuorvelStroviMeasurementTypeVoltage), S_OK,
     {"MEAS:VOLT? (@1:4)\n"}, "1,2,3,4", ""},
    {"Measure other type", "VTX20-A3", Mode::Instrument, {"5,6,7"},
     Measure(static_cast<QuorvelStroviMeasurementTypeEnum>(5)), S_OK, {"MEAS:VOLT? (@1:3)\n"}, "5,6,7", ""},
    {"MeasureAll", "VTX20-A2", Mode::Instrument, {"1,0.5,0.5,2,0.25,0.5"}, MeasureAll, S_OK, {"MEAS:ALL? (@1:2)\n"},
     "1,0.5,0.5,2,0.25,0.5", ""},
    {"put_Delay on", "VTX20-A4", Mode::Instrument, {}, Do([](IQuorvelStroviOutputs& o) { return o.put_Delay(VARIANT_TRUE); }),
     S_OK, {"OUTP:DEL ON\n"}, "", ""},
    {"put_Delay off", "VTX20-A4", Mode::Instrument, {},
     Do([](IQuorvelStroviOutputs& o) { return o.put_Delay(VARIANT_FALSE); }), S_OK, {"OUTP:DEL OFF\n"}, "", ""},
    {"get_Delay 1", "VTX20-A4", Mode::Instrument, {"1"}, GetDelay, S_OK, {"OUTP:DEL?\n"}, "-1", ""},
    {"get_Delay OFF", "VTX20-A4", Mode::Instrument, {"OFF"}, GetDelay, S_OK, {"OUTP:DEL?\n"}, "0", ""},
    {"put_OutputProtectionIsolate self", "VTX20-A4", Mode::Instrument, {},
     Do([](IQuorvelStroviOutputs& o) {
         // Self is written as SELF. When read, a SELF reply maps to 0, while the simulated default
         // reads 1.
         return o.put_OutputProtectionIsolate(QuorvelStroviOutputProtectionIsolateSelf);
     }),
     S_OK, {"OUTP:PROT:ISO SELF\n"}, "", ""},
    {"put_OutputProtectionIsolate all", "VTX20-A4", Mode::Instrument, {},
     Do([](IQuorvelStroviOutputs& o) {
         // All is written as ALL.
         return o.put_OutputProtectionIsolate(QuorvelStroviOutputProtectionIsolateAll);
     }),
     S_OK, {"OUTP:PROT:ISO ALL\n"}, "", ""},
    {"get_OutputProtectionIsolate", "VTX20-A4", Mode::Instrument, {"SELF"}, GetIsolate, S_OK, {"OUTP:PROT:ISO?\n"},
     "0", ""},
    {"put_OutputProtectionWatchdog", "VTX20-A4", Mode::Instrument, {},
     Do([](IQuorvelStroviOutputs& o) { return o.put_OutputProtectionWatchdog(5.0); }), S_OK, {"OUTP:PROT:WDOG 5\n"},
     "", ""},
    {"get_OutputProtectionWatchdog", "VTX20-A4", Mode::Instrument, {"+2.500000E+01"}, GetWatchdog, S_OK,
     {"OUTP:PROT:WDOG?\n"}, "25", ""},
    // A value without a keyword fails in the formatting, before any I/O.
    {"put_Delay without keyword", "VTX20-A4", Mode::Instrument, {},
     Do([](IQuorvelStroviOutputs& o) { return o.put_Delay(5); }), InvalidValue, {}, "",
     InvalidValueText("5", "put_Delay", "nVal")},
    {"put_OutputProtectionIsolate without keyword", "VTX20-A4", Mode::Instrument, {},
     Do([](IQuorvelStroviOutputs& o) {
         // The value 2 has no keyword, so formatting fails with InvalidValue, nothing is sent, and
         // the text names argument nVal.
         return o.put_OutputProtectionIsolate(static_cast<QuorvelStroviOutputProtectionIsolateEnum>(2));
     }),
     InvalidValue, {}, "", InvalidValueText("2", "put_OutputProtectionIsolate", "nVal")},
    {"get_Delay unexpected reply", "VTX20-A4", Mode::Instrument, {"2"}, GetDelay, UnexpectedResponse,
     {"OUTP:DEL?\n"}, "0", UnexpectedValueText("2", "VARIANT_BOOL")},
    {"get_Delay null", "VTX20-A4", Mode::Instrument, {}, Do([](IQuorvelStroviOutputs& o) { return o.get_Delay(nullptr); }),
     NullPointer, {}, "", NullPointerText("get_Delay", "val")},
    {"MeasureAll null", "VTX20-A4", Mode::Instrument, {},
     Do([](IQuorvelStroviOutputs& o) { return o.MeasureAll(nullptr); }), NullPointer, {}, "",
     NullPointerText("MeasureAll", "val")},
    // In simulation the settings answer their defaults and the rest reaches no instrument.
    {"simulated get_Delay", "VTX20-A2", Mode::Simulation, {}, GetDelay, S_OK, {}, "-1", ""},
    {"simulated get_OutputProtectionIsolate", "VTX20-A2", Mode::Simulation, {}, GetIsolate, S_OK, {}, "1", ""},
    {"simulated get_OutputProtectionWatchdog", "VTX20-A2", Mode::Simulation, {}, GetWatchdog, S_OK, {}, "0", ""},
    {"simulated put_Delay", "VTX20-A2", Mode::Simulation, {},
     Do([](IQuorvelStroviOutputs& o) { return o.put_Delay(VARIANT_FALSE); }), S_OK, {}, "", ""},
    {"simulated TurnEnabledAll", "VTX20-A2", Mode::Simulation, {},
     Do([](IQuorvelStroviOutputs& o) { return o.TurnEnabledAll(); }), NotConnected, {}, "", NotConnectedText},
    {"simulated Measure", "VTX20-A2", Mode::Simulation, {}, Measure(QuorvelStroviMeasurementTypeCurrent), NotConnected,
     {}, "", NotConnectedText},
    {"simulated MeasureAll", "VTX20-A2", Mode::Simulation, {}, MeasureAll, NotConnected, {}, "", NotConnectedText},
};

// Every row of Members becomes one instance of SendsReadsAndAnswers.
INSTANTIATE_TEST_SUITE_P(Outputs, OutputsMemberTest, ::testing::ValuesIn(Members));

// A simulated put is read back from the driver's cache.
TEST(OutputsSimulationTest, SettingsAreReadBackFromTheCache) {
    // The shared check puts 12.5 as the watchdog and reads every setting back. Nothing may be
    // sent, which shows that simulated puts and gets stay within the cache.
    DcPwrDriver driver("VTX20-A3", Mode::Simulation);
    auto outputs = driver.Query<IQuorvelStroviOutputs>();
    ASSERT_TRUE(outputs);
    ASSERT_NO_FATAL_FAILURE(dcpwrtest::ExpectOutputsSettingsReadBack(outputs, 12.5));
    EXPECT_TRUE(driver.Sent().empty());
}

}  // namespace
