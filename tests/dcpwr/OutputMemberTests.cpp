// The members of IIviDCPwrOutput against a scripted instrument: the messages each member sends on
// which channel, the replies it reads, its result, its out-value and its error text; refusals
// before any I/O, and the command stacks left empty on every path.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include "DcPwrTestDriver.h"
#include "MemberCaseTable.h"
#include "IviCom.h"
#include "QuorvelStroviLib.h"

namespace {

using namespace dcpwrtest;
using MemberCase = dcpwrtest::MemberCase<IIviDCPwrOutput>;

using Call = MemberCall<IIviDCPwrOutput>;

// Unlike GetValue of the shared header, the out value starts value-initialized at 0, so refused
// getters are expected to leave "0". Doubles are written with %.15g, so a reply of "5.000" shows
// as "5" and "+1.2500E+00" as "1.25". A VARIANT_BOOL is widened to long, so VARIANT_TRUE shows as
// "-1".
template <class Value, class Getter>
Call Get(Getter getter) {
    return [getter](IIviDCPwrOutput& output, std::string& out) {
        Value value{};
        const HRESULT hr = getter(output, &value);
        if constexpr (std::is_same_v<Value, double>)
            out = Text(value);
        else
            out = Text(static_cast<long>(value));
        return hr;
    };
}

template <class Action>
Call Do(Action action) {
    // The out text is left untouched, so rows for members without an out value expect an empty
    // string.
    return [action](IIviDCPwrOutput& output, std::string&) { return action(output); };
}

// Each parameter is one row of Members. The test name comes from the row's index, while PrintTo
// prints the row's name in failure output.
class OutputMemberTest : public ::testing::TestWithParam<MemberCase> {};

TEST_P(OutputMemberTest, SendsReadsAndAnswers) {
    // CheckMemberCase makes a fresh driver for each row, so scripted replies and sent messages
    // never carry over between rows. The row's target is the channel index counted from 0, and
    // each message carries that index plus 1, so target 1 sends (@2).
    CheckMemberCase(GetParam());
}

// Row fields in order are name, channel index, replies, call, result, messages sent, out text and
// error text. In the fifteen-digit row, 1/3 goes out as 0.333333333333333. The Enabled keywords
// are 1 and 0, so only one character of the reply ON is read and O is reported, while the out
// value stays 0. Behavior value 2 is sent like Regulate, while Trip is refused.
const MemberCase Members[] = {
    // Settings go out with fifteen significant digits and the channel number last.
    {"put_VoltageLevel", 1, {}, Do([](IIviDCPwrOutput& o) { return o.put_VoltageLevel(12.5); }), S_OK,
     {"VOLT 12.5,(@2)\n"}, "", ""},
    {"put_VoltageLevel whole", 1, {}, Do([](IIviDCPwrOutput& o) { return o.put_VoltageLevel(5); }), S_OK,
     {"VOLT 5,(@2)\n"}, "", ""},
    {"put_VoltageLevel fifteen digits", 0, {}, Do([](IIviDCPwrOutput& o) { return o.put_VoltageLevel(1.0 / 3); }),
     S_OK, {"VOLT 0.333333333333333,(@1)\n"}, "", ""},
    {"get_VoltageLevel", 1, {"5.000"}, Get<double>([](IIviDCPwrOutput& o, double* v) { return o.get_VoltageLevel(v); }),
     S_OK, {"VOLT? (@2)\n"}, "5", ""},
    {"put_CurrentLimit", 3, {}, Do([](IIviDCPwrOutput& o) { return o.put_CurrentLimit(1.25); }), S_OK,
     {"CURR 1.25,(@4)\n"}, "", ""},
    {"get_CurrentLimit", 0, {"+1.2500E+00"},
     Get<double>([](IIviDCPwrOutput& o, double* v) { return o.get_CurrentLimit(v); }), S_OK, {"CURR? (@1)\n"}, "1.25",
     ""},
    {"put_OVPLimit", 2, {}, Do([](IIviDCPwrOutput& o) { return o.put_OVPLimit(30); }), S_OK,
     {"VOLT:PROT 30,(@3)\n"}, "", ""},
    {"get_OVPLimit", 2, {"22"}, Get<double>([](IIviDCPwrOutput& o, double* v) { return o.get_OVPLimit(v); }), S_OK,
     {"VOLT:PROT? (@3)\n"}, "22", ""},
    {"put_Enabled true", 0, {}, Do([](IIviDCPwrOutput& o) { return o.put_Enabled(VARIANT_TRUE); }), S_OK,
     {"OUTP 1,(@1)\n"}, "", ""},
    {"put_Enabled false", 1, {}, Do([](IIviDCPwrOutput& o) { return o.put_Enabled(VARIANT_FALSE); }), S_OK,
     {"OUTP 0,(@2)\n"}, "", ""},
    {"get_Enabled 1", 0, {"1"}, Get<VARIANT_BOOL>([](IIviDCPwrOutput& o, VARIANT_BOOL* v) { return o.get_Enabled(v); }),
     S_OK, {"OUTP? (@1)\n"}, "-1", ""},
    {"get_Enabled 0", 3, {"0"}, Get<VARIANT_BOOL>([](IIviDCPwrOutput& o, VARIANT_BOOL* v) { return o.get_Enabled(v); }),
     S_OK, {"OUTP? (@4)\n"}, "0", ""},
    // The reply is read up to the length of the longest keyword.
    {"get_Enabled unknown keyword", 0, {"ON"},
     Get<VARIANT_BOOL>([](IIviDCPwrOutput& o, VARIANT_BOOL* v) { return o.get_Enabled(v); }), UnexpectedResponse,
     {"OUTP? (@1)\n"}, "0",
     "QuorvelStrovi: Unexpected response from the instrument.\r\nUnexpected value 'O' for enum 'VARIANT_BOOL'."},
    // The maxima ignore the value given.
    {"QueryCurrentLimitMax", 0, {"3.1"},
     Get<double>([](IIviDCPwrOutput& o, double* v) { return o.QueryCurrentLimitMax(7, v); }), S_OK,
     {"CURR? MAX,(@1)\n"}, "3.1", ""},
    {"QueryVoltageLevelMax", 3, {"20.5"},
     Get<double>([](IIviDCPwrOutput& o, double* v) { return o.QueryVoltageLevelMax(-1, v); }), S_OK,
     {"VOLT? MAX,(@4)\n"}, "20.5", ""},
    {"Measure voltage", 2, {"4.999"},
     Get<double>([](IIviDCPwrOutput& o, double* v) { return o.Measure(IviDCPwrMeasurementVoltage, v); }), S_OK,
     {"MEAS:VOLT? (@3)\n"}, "4.999", ""},
    {"Measure current", 0, {"0.0125"},
     Get<double>([](IIviDCPwrOutput& o, double* v) { return o.Measure(IviDCPwrMeasurementCurrent, v); }), S_OK,
     {"MEAS:CURR? (@1)\n"}, "0.0125", ""},
    {"Measure unknown type", 0, {},
     Get<double>([](IIviDCPwrOutput& o, double* v) {
         // 7 is no measurement type, so Measure refuses it before any message and prints the
         // number itself in the error text; the out value stays 0.
         return o.Measure(static_cast<IviDCPwrMeasurementTypeEnum>(7), v);
     }),
     InvalidValue, {}, "0", InvalidValueText("7", "Measure", "nVal")},
    {"ResetOutputProtection", 2, {}, Do([](IIviDCPwrOutput& o) { return o.ResetOutputProtection(); }), S_OK,
     {"OUTP:PROT:CLE\n"}, "", ""},
    // Own texts: six decimals, one message each.
    {"ConfigureCurrentLimit regulate", 0, {},
     Do([](IIviDCPwrOutput& o) { return o.ConfigureCurrentLimit(IviDCPwrCurrentLimitRegulate, 2); }), S_OK,
     {"CURR 2.000000,(@1)\n"}, "", ""},
    {"ConfigureCurrentLimit other behavior", 1, {},
     Do([](IIviDCPwrOutput& o) { return o.ConfigureCurrentLimit(static_cast<IviDCPwrCurrentLimitBehaviorEnum>(2), 1.5); }),
     S_OK, {"CURR 1.500000,(@2)\n"}, "", ""},
    {"ConfigureCurrentLimit trip", 0, {},
     Do([](IIviDCPwrOutput& o) { return o.ConfigureCurrentLimit(IviDCPwrCurrentLimitTrip, 2); }), InvalidValue, {}, "",
     InvalidValueText("IviDCPwrCurrentLimitTrip", "ConfigureCurrentLimit", "Behavior")},
    {"ConfigureOVP on", 2, {}, Do([](IIviDCPwrOutput& o) { return o.ConfigureOVP(VARIANT_TRUE, 30); }), S_OK,
     {"VOLT:PROT 30.000000,(@3)\n"}, "", ""},
    {"ConfigureOVP off", 2, {}, Do([](IIviDCPwrOutput& o) { return o.ConfigureOVP(VARIANT_FALSE, 30); }), InvalidValue,
     {}, "", InvalidValueText("VARIANT_FALSE", "ConfigureOVP", "Enabled")},
    {"ConfigureRange", 0, {}, Do([](IIviDCPwrOutput& o) { return o.ConfigureRange(IviDCPwrRangeVoltage, 10); }),
     MethodNotSupported, {}, "",
     "QuorvelStrovi: Does not support this class-compliant feature: method 'IIviDCPwrOutput_ConfigureRange'."},
    // Fixed and refused properties answer without I/O.
    {"get_CurrentLimitBehavior", 0, {},
     Get<IviDCPwrCurrentLimitBehaviorEnum>(
         [](IIviDCPwrOutput& o, IviDCPwrCurrentLimitBehaviorEnum* v) { return o.get_CurrentLimitBehavior(v); }),
     S_OK, {}, "0", ""},
    {"put_CurrentLimitBehavior regulate", 0, {},
     Do([](IIviDCPwrOutput& o) { return o.put_CurrentLimitBehavior(IviDCPwrCurrentLimitRegulate); }), S_OK, {}, "", ""},
    {"put_CurrentLimitBehavior trip", 0, {},
     Do([](IIviDCPwrOutput& o) { return o.put_CurrentLimitBehavior(IviDCPwrCurrentLimitTrip); }), InvalidValue, {}, "",
     InvalidValueText("IviDCPwrCurrentLimitTrip", "put_CurrentLimitBehavior", "val")},
    {"put_CurrentLimitBehavior unknown", 0, {},
     Do([](IIviDCPwrOutput& o) {
         // An out-of-range behavior value is printed as "unknown" rather than as its number,
         // unlike Measure's type above.
         return o.put_CurrentLimitBehavior(static_cast<IviDCPwrCurrentLimitBehaviorEnum>(5));
     }),
     InvalidValue, {}, "", InvalidValueText("unknown", "put_CurrentLimitBehavior", "val")},
    {"get_OVPEnabled", 0, {},
     Get<VARIANT_BOOL>([](IIviDCPwrOutput& o, VARIANT_BOOL* v) { return o.get_OVPEnabled(v); }), S_OK, {}, "-1", ""},
    {"put_OVPEnabled true", 0, {}, Do([](IIviDCPwrOutput& o) { return o.put_OVPEnabled(VARIANT_TRUE); }), S_OK, {}, "",
     ""},
    {"put_OVPEnabled 1", 0, {}, Do([](IIviDCPwrOutput& o) { return o.put_OVPEnabled(1); }), InvalidValue, {}, "",
     InvalidValueText("VARIANT_FALSE", "put_OVPEnabled", "val")},
    {"put_OVPEnabled false", 0, {}, Do([](IIviDCPwrOutput& o) { return o.put_OVPEnabled(VARIANT_FALSE); }),
     InvalidValue, {}, "", InvalidValueText("VARIANT_FALSE", "put_OVPEnabled", "val")},
    {"get_TriggerSource", 0, {},
     Get<IviDCPwrTriggerSourceEnum>(
         [](IIviDCPwrOutput& o, IviDCPwrTriggerSourceEnum* v) { return o.get_TriggerSource(v); }),
     PropertyNotSupported, {}, "0",
     "QuorvelStrovi: Does not support this class-compliant feature: property 'TriggerSource'."},
    {"put_TriggerSource", 0, {},
     Do([](IIviDCPwrOutput& o) { return o.put_TriggerSource(static_cast<IviDCPwrTriggerSourceEnum>(1)); }),
     PropertyNotSupported, {}, "",
     "QuorvelStrovi: Does not support this class-compliant feature: property 'TriggerSource'."},
    {"get_TriggeredCurrentLimit", 0, {},
     Get<double>([](IIviDCPwrOutput& o, double* v) { return o.get_TriggeredCurrentLimit(v); }), PropertyNotSupported,
     {}, "0", "QuorvelStrovi: Does not support this class-compliant feature: property 'TriggeredCurrentLimit'."},
    {"put_TriggeredCurrentLimit", 0, {}, Do([](IIviDCPwrOutput& o) { return o.put_TriggeredCurrentLimit(1); }),
     PropertyNotSupported, {}, "",
     "QuorvelStrovi: Does not support this class-compliant feature: property 'TriggeredCurrentLimit'."},
    {"get_TriggeredVoltageLevel", 0, {},
     Get<double>([](IIviDCPwrOutput& o, double* v) { return o.get_TriggeredVoltageLevel(v); }), PropertyNotSupported,
     {}, "0", "QuorvelStrovi: Does not support this class-compliant feature: property 'TriggeredVoltageLevel'."},
    {"put_TriggeredVoltageLevel", 0, {}, Do([](IIviDCPwrOutput& o) { return o.put_TriggeredVoltageLevel(1); }),
     PropertyNotSupported, {}, "",
     "QuorvelStrovi: Does not support this class-compliant feature: property 'TriggeredVoltageLevel'."},
    // Null outputs are refused before anything is sent.
    {"get_VoltageLevel null", 0, {}, Do([](IIviDCPwrOutput& o) { return o.get_VoltageLevel(nullptr); }), NullPointer,
     {}, "", "QuorvelStrovi: Null pointer passed for method 'get_VoltageLevel', parameter 'val'."},
    {"Measure null", 0, {}, Do([](IIviDCPwrOutput& o) { return o.Measure(IviDCPwrMeasurementVoltage, nullptr); }),
     NullPointer, {}, "", "QuorvelStrovi: Null pointer passed for method 'Measure', parameter 'val'."},
    {"QueryState null", 0, {}, Do([](IIviDCPwrOutput& o) { return o.QueryState(IviDCPwrOutputConstantVoltage, nullptr); }),
     NullPointer, {}, "", "QuorvelStrovi: Null pointer passed for method 'QueryState', parameter 'val'."},
};

// ValuesIn turns every row of Members into its own instance of SendsReadsAndAnswers.
INSTANTIATE_TEST_SUITE_P(Members, OutputMemberTest, ::testing::ValuesIn(Members));

// QueryState reads both summary registers of the channel and decides from their low 16 bits.
TEST(OutputStateTest, BothRegistersAreReadAndTheStateDecidedFromTheirBits) {
    // state is a long so that values outside the enumeration, 9 and -1, can be passed. operation
    // and questionable are the two scripted replies, in the order the queries go out.
    const struct {
        long state;
        const char* operation;
        const char* questionable;
        VARIANT_BOOL answer;
    } cases[] = {
        {IviDCPwrOutputConstantVoltage, "256", "0", VARIANT_TRUE},
        {IviDCPwrOutputConstantVoltage, "1024", "0", VARIANT_FALSE},
        {IviDCPwrOutputConstantCurrent, "1024", "0", VARIANT_TRUE},
        {IviDCPwrOutputConstantCurrent, "256", "3", VARIANT_FALSE},
        {IviDCPwrOutputOverVoltage, "0", "1", VARIANT_TRUE},
        {IviDCPwrOutputOverVoltage, "0", "2", VARIANT_FALSE},
        {IviDCPwrOutputOverCurrent, "0", "2", VARIANT_TRUE},
        {IviDCPwrOutputOverCurrent, "0", "1", VARIANT_FALSE},
        {IviDCPwrOutputUnregulated, "0", "0", VARIANT_TRUE},
        {IviDCPwrOutputUnregulated, "1024", "0", VARIANT_FALSE},
        {IviDCPwrOutputUnregulated, "256", "0", VARIANT_FALSE},
        // Only the low 16 bits count.
        {IviDCPwrOutputUnregulated, "65536", "0", VARIANT_TRUE},
        {IviDCPwrOutputConstantVoltage, "65792", "0", VARIANT_TRUE},
        {IviDCPwrOutputOverVoltage, "0", "65536", VARIANT_FALSE},
        {9, "256", "1", VARIANT_FALSE},
        {-1, "0", "0", VARIANT_FALSE},
    };
    // By the rows, constant voltage needs 256 in the operation reply, constant current 1024,
    // over-voltage 1 and over-current 2 in the questionable reply, and unregulated neither 256 nor
    // 1024. 65792 is 65536 + 256, so its low 16 bits still hold 256. Unknown states answer
    // VARIANT_FALSE yet still send both queries and return S_OK.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " " + c.operation + " " + c.questionable);
        DcPwrDriver driver;
        driver.Reply(c.operation);
        driver.Reply(c.questionable);
        // Starts at 5, neither VARIANT_TRUE nor VARIANT_FALSE, so an answer left unwritten is
        // seen.
        VARIANT_BOOL answer = 5;
        EXPECT_EQ(S_OK, driver.Channel<IIviDCPwrOutput>(1)->QueryState(static_cast<IviDCPwrOutputStateEnum>(c.state),
                                                                        &answer));
        EXPECT_EQ(c.answer, answer);
        // Channel index 1 is instrument channel 2, hence ISUM2 in both queries.
        EXPECT_EQ((std::vector<std::string>{"STAT:OPER:INST:ISUM2?\n", "STAT:QUES:INST:ISUM2?\n"}), driver.Sent());
        // The own queries run no status check.
        EXPECT_EQ(0, driver->statusChecks);
    }
}

TEST(OutputStateTest, AFailedFirstQueryEndsTheCallWithTheAnswerCleared) {
    DcPwrDriver driver;
    // The operation reply cannot be read as a number, so the call ends there and the questionable
    // query is never sent.
    driver.Reply("not a number");
    driver.Reply("0");
    VARIANT_BOOL answer = VARIANT_TRUE;
    EXPECT_TRUE(FAILED(driver.Channel<IIviDCPwrOutput>(0)->QueryState(IviDCPwrOutputUnregulated, &answer)));
    // The answer is cleared to VARIANT_FALSE although it started as VARIANT_TRUE and the call
    // failed.
    EXPECT_EQ(VARIANT_FALSE, answer);
    EXPECT_EQ((std::vector<std::string>{"STAT:OPER:INST:ISUM1?\n"}), driver.Sent());
}

TEST(OutputStateTest, AFailedSecondQueryLeavesTheAnswerCleared) {
    DcPwrDriver driver;
    // No second reply is scripted, so the questionable query gets no answer and the call fails
    // after sending both queries.
    driver.Reply("256");
    VARIANT_BOOL answer = VARIANT_TRUE;
    EXPECT_TRUE(FAILED(driver.Channel<IIviDCPwrOutput>(0)->QueryState(IviDCPwrOutputConstantVoltage, &answer)));
    EXPECT_EQ(VARIANT_FALSE, answer);
    EXPECT_EQ((std::vector<std::string>{"STAT:OPER:INST:ISUM1?\n", "STAT:QUES:INST:ISUM1?\n"}), driver.Sent());
}

// The default send and query run the status check once per call; the own texts never.
TEST(OutputStatusCheckTest, DefaultImplementationsCheckOwnOnesDoNot) {
    // put_VoltageLevel and get_VoltageLevel each add one status check, bringing the count to 2.
    // ConfigureCurrentLimit and Measure add none, so the count is still 2 at the end.
    DcPwrDriver driver;
    auto output = driver.Channel<IIviDCPwrOutput>(0);
    ASSERT_EQ(S_OK, output->put_VoltageLevel(1));
    EXPECT_EQ(1, driver->statusChecks);
    driver.Reply("1");
    double level = 0;
    ASSERT_EQ(S_OK, output->get_VoltageLevel(&level));
    EXPECT_EQ(2, driver->statusChecks);
    ASSERT_EQ(S_OK, output->ConfigureCurrentLimit(IviDCPwrCurrentLimitRegulate, 1));
    driver.Reply("1");
    ASSERT_EQ(S_OK, output->Measure(IviDCPwrMeasurementVoltage, &level));
    EXPECT_EQ(2, driver->statusChecks);
}

// A failure leaves nothing on the stacks: the next call sends its own command alone.
TEST(OutputStackTest, AFailureLeavesNothingBehindForTheNextCall) {
    DcPwrDriver driver;
    auto output = driver.Channel<IIviDCPwrOutput>(1);
    double value = 0;
    // Three failures of different kinds follow. Measure refuses type 7 before sending,
    // get_VoltageLevel sends VOLT? and then cannot read "no number", and put_OVPEnabled refuses
    // VARIANT_FALSE without I/O.
    EXPECT_EQ(InvalidValue, output->Measure(static_cast<IviDCPwrMeasurementTypeEnum>(7), &value));
    driver.Reply("no number");
    EXPECT_TRUE(FAILED(output->get_VoltageLevel(&value)));
    EXPECT_EQ(InvalidValue, output->put_OVPEnabled(VARIANT_FALSE));
    TakeErrorDescription();
    EXPECT_TRUE(driver.StacksEmpty());
    ASSERT_EQ(S_OK, output->put_VoltageLevel(3));
    // Only the query of the failed get and the new setting appear; nothing left from the failures
    // is written along with VOLT 3.
    EXPECT_EQ((std::vector<std::string>{"VOLT? (@2)\n", "VOLT 3,(@2)\n"}), driver.Sent());
}

}  // namespace

// The delays of a channel go out as two messages; the second is not written after a failed first.
TEST(OutputDelayTest, OnAndOffDelaysAreTwoMessagesAndAFailedFirstEndsTheCall) {
    DcPwrDriver driver;
    auto channel = driver.Channel<IQuorvelStroviOutputChannel>(1);
    // Both delays go out with six decimals, the on-delay first and the off-delay second, with no
    // status check.
    ASSERT_EQ(S_OK, channel->ConfigureDelay(0.1, 0.2));
    EXPECT_EQ((std::vector<std::string>{"OUTP:DEL:ON 0.100000,(@2)\n", "OUTP:DEL:OFF 0.200000,(@2)\n"}),
              driver.Sent());
    EXPECT_EQ(0, driver->statusChecks);

    DcPwrDriver failing;
    // Every write fails, so ConfigureDelay must stop after its first.
    failing.session->device.writeFailure = E_FAIL;
    EXPECT_TRUE(FAILED(failing.Channel<IQuorvelStroviOutputChannel>(0)->ConfigureDelay(1, 2)));
    TakeErrorDescription();
    // 26 bytes is the length of "OUTP:DEL:ON 1.000000,(@1)\n", the on-delay message alone; the
    // off-delay message is never written.
    EXPECT_EQ((std::vector<std::string>{"Write 26"}), failing.session->device.Calls());
}

// One output-state operation serves both channel interfaces.
TEST(OutputStateTest, TheDriversOwnChannelInterfaceAsksTheSameRegisters) {
    // Channel index 2 asks ISUM3. The questionable reply 2 is what over-current needs, as in the
    // IIviDCPwrOutput rows, so the answer turns VARIANT_TRUE.
    DcPwrDriver driver;
    driver.Reply("0");
    driver.Reply("2");
    VARIANT_BOOL answer = VARIANT_FALSE;
    EXPECT_EQ(S_OK, driver.Channel<IQuorvelStroviOutputChannel>(2)->QueryState(QuorvelStroviOutputStateOverCurrent,
                                                                                 &answer));
    EXPECT_EQ(VARIANT_TRUE, answer);
    EXPECT_EQ((std::vector<std::string>{"STAT:OPER:INST:ISUM3?\n", "STAT:QUES:INST:ISUM3?\n"}), driver.Sent());
}
