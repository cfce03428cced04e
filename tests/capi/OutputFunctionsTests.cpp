// The exported output-channel and driver-wide functions on sessions opened with
// qvstrovi_InitWithOptions against the simulated instrument and in simulation: channel names,
// measurement arrays, the channel functions' choice of channels and the trigger refusals.
#include <gtest/gtest.h>
#include <windows.h>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "CApiTestSupport.h"
#include "SimulatedInstrument.h"
#include "capi/qvstrovi.h"

namespace {

using namespace std::chrono_literals;
using capitest::ErrorOf;

// Lets the status codes be written as unsigned hex literals; the cast wraps those with the top bit
// set into negative ViStatus values, which is why failures are also checked with EXPECT_LT(...,
// 0).
constexpr ViStatus S(unsigned long code) { return static_cast<ViStatus>(code); }

// Each test gets a fresh simulated instrument and one session opened on it, and the session is
// closed after the test.
class OutputFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Start's result becomes the port of the socket resource, so each test talks to its own
        // listener on the loopback address.
        resource = "TCPIP0::127.0.0.1::" + std::to_string(instrument.Start()) + "::SOCKET";
        ASSERT_EQ(VI_SUCCESS, qvstrovi_InitWithOptions(resource.data(), VI_TRUE, VI_FALSE, "", &vi));
        // Whatever the init wrote is dropped here, so a test's first TakeReceived sees only what
        // that test sent.
        instrument.ClearLog();
    }
    // Closing is checked too, so a test that leaves the session unable to close also fails here.
    void TearDown() override { EXPECT_EQ(VI_SUCCESS, qvstrovi_close(vi)); }

    // The instrument's messages since the last call, once count of them arrived (commands are not
    // answered, so they may still be on their way).
    std::vector<std::string> TakeReceived(std::size_t count = 0) {
        // Waits up to five seconds for count messages, then takes every logged message, which may
        // be more than count; with the default of 0 it just takes what is there.
        instrument.WaitForMessages(count, 5s);
        std::vector<std::string> messages = instrument.Received();
        // Clearing right after reading means the next call sees only messages sent after this
        // point.
        instrument.ClearLog();
        return messages;
    }
    // Nothing reached the instrument: a refusal must not have written anything either.
    std::vector<std::string> TakeReceivedAfterAPause() {
        // Absence can only be shown over a window: 50 ms gives a stray write time to arrive before
        // the caller checks for an empty log.
        std::this_thread::sleep_for(50ms);
        return TakeReceived();
    }

    // The simulated model whose channels the tests address as OutputChannel1 to OutputChannel4;
    // OutputChannel5 and above are unknown to it.
    qvsim::SimulatedInstrument instrument{qvsim::InstrumentModel::VTX20_A4};
    std::string resource;
    ViSession vi = 0;
};

TEST_F(OutputFunctionsTest, ChannelNamesFollowTheBufferRule) {
    // A zero size with a null buffer returns the size needed: the 14 characters of OutputChannel1
    // plus the terminator give 15.
    EXPECT_EQ(15, qvstrovi_GetChannelName(vi, 1, 0, nullptr));
    char name[32];
    // The 'x' filler proves that the next call wrote a terminator and did not just leave an
    // earlier string in place.
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetChannelName(vi, 4, sizeof name, name));
    EXPECT_STREQ("OutputChannel4", name);
    // A buffer of 6 receives the first 5 characters and a terminator, and the call still returns
    // the full 15 rather than success.
    EXPECT_EQ(15, qvstrovi_GetChannelName(vi, 2, 6, name));
    EXPECT_STREQ("Outpu", name);
    // Channel 5 does not exist on this model; the failed call leaves the buffer exactly as the
    // previous call wrote it.
    EXPECT_LT(qvstrovi_GetChannelName(vi, 5, sizeof name, name), 0);
    EXPECT_STREQ("Outpu", name);
}

// Every channel of the selector in order, each with its own commands; the fourth is not named.
TEST_F(OutputFunctionsTest, ConfigureFunctionsActOnEveryChannelInOrder) {
    using Commands = std::function<std::vector<std::string>(int)>;
    // Builds the expected commands for functions that send a single command per channel, with the
    // channel number put into the format.
    const auto one = [](const char* format) -> Commands {
        return [format](int channel) {
            char text[64];
            std::snprintf(text, sizeof text, format, channel);
            return std::vector<std::string>{text};
        };
    };
    const struct {
        const char* name;
        std::function<ViStatus(ViConstString)> call;
        Commands commands;
    } cases[] = {
        {"ConfigureCurrentLimit", [&](ViConstString s) { return qvstrovi_ConfigureCurrentLimit(vi, s, 0, 1.5); },
         one("CURR 1.500000,(@%d)\n")},
        {"ConfigureOVP", [&](ViConstString s) { return qvstrovi_ConfigureOVP(vi, s, 7, 12); },
         one("VOLT:PROT 12.000000,(@%d)\n")},
        {"ConfigureOutputEnabled", [&](ViConstString s) { return qvstrovi_ConfigureOutputEnabled(vi, s, 2); },
         one("OUTP 1,(@%d)\n")},
        {"ConfigureVoltageLevel", [&](ViConstString s) { return qvstrovi_ConfigureVoltageLevel(vi, s, 4.5); },
         one("VOLT 4.5,(@%d)\n")},
        {"ResetOutputProtection", [&](ViConstString s) { return qvstrovi_ResetOutputProtection(vi, s); },
         one("OUTP:PROT:CLE\n")},
        {"ConfigureCurrentLimit2", [&](ViConstString s) { return qvstrovi_ConfigureCurrentLimit2(vi, s, 1.25); },
         one("CURR 1.25,(@%d)\n")},
        {"ConfigureOCP", [&](ViConstString s) { return qvstrovi_ConfigureOCP(vi, s, 2); }, one("CURR:PROT 2,(@%d)\n")},
        {"ConfigureOVP2", [&](ViConstString s) { return qvstrovi_ConfigureOVP2(vi, s, 11); },
         one("VOLT:PROT 11,(@%d)\n")},
        {"ConfigureDelay", [&](ViConstString s) { return qvstrovi_ConfigureDelay(vi, s, 0.5, 1); },
         [](int channel) {
             const std::string list = ",(@" + std::to_string(channel) + ")\n";
             // ConfigureDelay sends two commands per channel, the on-delay and then the off-delay,
             // so three channels expect six messages.
             return std::vector<std::string>{"OUTP:DEL:ON 0.500000" + list, "OUTP:DEL:OFF 1.000000" + list};
         }},
        {"ResetOutputProtection2", [&](ViConstString s) { return qvstrovi_ResetOutputProtection2(vi, s); },
         one("OUTP:PROT:CLE\n")},
    };
    // The formats differ in number style: some functions send "%f" text such as 1.500000, others
    // the shortest form such as 4.5, and the protection resets send no channel list at all, so
    // each channel repeats the same command.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The range expands to channels 1 to 3, leaving channel 4 out.
        EXPECT_EQ(VI_SUCCESS, c.call("OutputChannel1-OutputChannel3"));
        std::vector<std::string> expected;
        // Expected order is channel by channel, with all of one channel's commands before the next
        // channel's.
        for (int channel = 1; channel <= 3; ++channel) {
            for (const std::string& command : c.commands(channel)) expected.push_back(command);
        }
        // Waiting for exactly the expected count lets the comparison also catch extra messages
        // that have already arrived.
        EXPECT_EQ(expected, TakeReceived(expected.size()));
        // Blanks name no channel: nothing is sent and the status is 0.
        EXPECT_EQ(VI_SUCCESS, c.call(" \t "));
        EXPECT_TRUE(TakeReceivedAfterAPause().empty());
    }
    // The simulated state shows the voltage commands were applied and not just logged: channel 3
    // holds 4.5 and channel 4, outside the range, keeps 0.0.
    EXPECT_EQ(4.5, instrument.Output(3).voltage);
    EXPECT_EQ(0.0, instrument.Output(4).voltage);
}

// Settings the instrument does not have are refused at the first channel, before any I/O.
TEST_F(OutputFunctionsTest, RefusedSettingsStopAtTheFirstChannel) {
    // The last two cases show the whole selector is checked before any I/O: channel 1 is valid,
    // but the unknown channel 5 after it still stops the call before channel 1's command is sent.
    const struct {
        const char* name;
        std::function<ViStatus()> call;
        ViStatus status;
    } cases[] = {
        {"current-limit trip",
         [&] { return qvstrovi_ConfigureCurrentLimit(vi, "OutputChannel1-OutputChannel3", 1, 1); },
         S(0xBFFA0010)},
        {"overvoltage protection off", [&] { return qvstrovi_ConfigureOVP(vi, "OutputChannel2,OutputChannel3", 0, 1); },
         S(0xBFFA0010)},
        {"range", [&] { return qvstrovi_ConfigureOutputRange(vi, "OutputChannel1-OutputChannel3", 0, 1); },
         S(0xBFFA0011)},
        {"trigger source", [&] { return qvstrovi_ConfigureTriggerSource(vi, "OutputChannel1-OutputChannel3", 0); },
         S(0xBFFA0012)},
        {"triggered current limit",
         [&] { return qvstrovi_ConfigureTriggeredCurrentLimit(vi, "OutputChannel1-OutputChannel3", 1); },
         S(0xBFFA0012)},
        {"triggered voltage level",
         [&] { return qvstrovi_ConfigureTriggeredVoltageLevel(vi, "OutputChannel1-OutputChannel3", 1); },
         S(0xBFFA0012)},
        {"unknown channel after a good one",
         [&] { return qvstrovi_ConfigureVoltageLevel(vi, "OutputChannel1,OutputChannel5", 1); },
         S(0xBFFA0067)},
        {"range out of order", [&] { return qvstrovi_ConfigureVoltageLevel(vi, "OutputChannel3-OutputChannel1", 1); },
         S(0xBFFA0064)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing first makes the recorded error checked below belong to this call alone.
        qvstrovi_ClearError(vi);
        EXPECT_EQ(c.status, c.call());
        const capitest::SessionError error = ErrorOf(vi);
        EXPECT_EQ(c.status, error.code);
        EXPECT_NE("", error.text);
        // Nothing may have been sent, not even for the channels listed before the refused one.
        EXPECT_TRUE(TakeReceivedAfterAPause().empty());
    }
}

// Readers take the first channel named; a range is badly formed and blanks name none.
TEST_F(OutputFunctionsTest, ReadersUseTheFirstChannelOnly) {
    // Different replies per channel let the returned value show which channel was read.
    instrument.SetReply("MEAS:VOLT? (@2)", "2.5");
    instrument.SetReply("MEAS:VOLT? (@1)", "1.5");
    const struct {
        const char* selector;
        ViStatus status;
        double value;
        std::vector<std::string> sent;
    } cases[] = {
        {"OutputChannel2,OutputChannel1", 0, 2.5, {"MEAS:VOLT? (@2)\n"}},
        {" OutputChannel1 ", 0, 1.5, {"MEAS:VOLT? (@1)\n"}},
        {"OutputChannel1-OutputChannel2", S(0xBFFA0066), -1, {}},
        {"   ", S(0x80000000), -1, {}},
        {"OutputChannel9", S(0xBFFA0067), -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selector);
        // The -1 sentinel shows the output is left untouched on every failing case.
        ViReal64 measured = -1;
        EXPECT_EQ(c.status, qvstrovi_Measure(vi, c.selector, 1, &measured));
        EXPECT_EQ(c.value, measured);
        ViReal64 measured2 = -1;
        EXPECT_EQ(c.status, qvstrovi_Measure2(vi, c.selector, 1, &measured2));
        EXPECT_EQ(c.value, measured2);
        std::vector<std::string> expected = c.sent;
        // Measure and Measure2 each send their own query, so the expected log is the case's
        // messages twice, in call order.
        expected.insert(expected.end(), c.sent.begin(), c.sent.end());
        // When queries are expected, TakeReceived is called without a count and does not wait; the
        // replies were received before the calls returned.
        EXPECT_EQ(expected, c.sent.empty() ? TakeReceivedAfterAPause() : TakeReceived());
    }
    ViReal64 value = 0;
    EXPECT_EQ(S(0xBFFA0066), qvstrovi_Measure(vi, "OutputChannel1-OutputChannel2", 1, &value));
    // The range case records the badly-formed text in the session as well as returning its status.
    EXPECT_EQ("The repeated capability selector is badly-formed.", ErrorOf(vi).text);
}

TEST_F(OutputFunctionsTest, ReadersWriteTheirOutputs) {
    // Channel 3 is used throughout; the state queries and the limit queries each have their own
    // reply, keyed by the exact command text.
    instrument.SetReply("STAT:OPER:INST:ISUM3?", "256");
    instrument.SetReply("STAT:QUES:INST:ISUM3?", "0");
    instrument.SetReply("CURR? MAX,(@3)", "5.25");
    instrument.SetReply("VOLT? MAX,(@3)", "30.5");
    instrument.SetReply("CURR? MIN,(@3)", "0.125");
    instrument.SetReply("VOLT? MIN,(@3)", "0.25");
    const char* const channel = "OutputChannel3";
    // The sentinel 7 shows the output is written as exactly 1, not just left non-zero.
    ViBoolean inState = 7;
    EXPECT_EQ(VI_SUCCESS, qvstrovi_QueryOutputState(vi, channel, 0, &inState));
    EXPECT_EQ(1, inState);
    ViBoolean state = 7;
    EXPECT_EQ(VI_SUCCESS, qvstrovi_QueryState(vi, channel, 0, &state));
    EXPECT_EQ(1, state);
    // The same channel's state read with 1 instead of 0 gives 0, so the second argument picks what
    // is read.
    EXPECT_EQ(VI_SUCCESS, qvstrovi_QueryState(vi, channel, 1, &state));
    EXPECT_EQ(0, state);
    ViReal64 max = 0;
    EXPECT_EQ(VI_SUCCESS, qvstrovi_QueryMaxCurrentLimit(vi, channel, 10, &max));
    EXPECT_EQ(5.25, max);
    EXPECT_EQ(VI_SUCCESS, qvstrovi_QueryMaxVoltageLevel(vi, channel, 1, &max));
    EXPECT_EQ(30.5, max);
    ViReal64 min = 0;
    // The MinMax functions send a MIN and a MAX query and fill both outputs from the two replies.
    EXPECT_EQ(VI_SUCCESS, qvstrovi_QueryCurrentLimitMinMax(vi, channel, &min, &max));
    EXPECT_EQ(0.125, min);
    EXPECT_EQ(5.25, max);
    EXPECT_EQ(VI_SUCCESS, qvstrovi_QueryVoltageLevelMinMax(vi, channel, &min, &max));
    EXPECT_EQ(0.25, min);
    EXPECT_EQ(30.5, max);
    // A failed read leaves both outputs as they were.
    instrument.SetReply("VOLT? MIN,(@3)", "nonsense");
    min = max = -1;
    // Neither output changes even though one reply was good, so both are written only after both
    // reads succeed.
    EXPECT_LT(qvstrovi_QueryVoltageLevelMinMax(vi, channel, &min, &max), 0);
    EXPECT_EQ(-1, min);
    EXPECT_EQ(-1, max);
}

// MEAS:ALL? of the four-channel model answers eight values, voltage and current of each channel.
TEST_F(OutputFunctionsTest, ResultArraysAreCopiedUpToTheCallersSize) {
    // Each function gets its own reply length: 8 values for all four channels, 4 voltages, and 2
    // values for channel 2 alone.
    instrument.SetReply("MEAS:ALL? (@1:4)", "1,2,3,4,5,6,7,8");
    instrument.SetReply("MEAS:VOLT? (@1:4)", "1.5,2.5,3.5,4.5");
    instrument.SetReply("MEAS:ALL? (@2)", "9.5,0.5");
    using Call = std::function<ViStatus(ViInt32, ViReal64*, ViInt32*)>;
    const struct {
        const char* name;
        Call call;
        std::vector<double> reply;
    } functions[] = {
        {"MeasureAll2", [&](ViInt32 n, ViReal64* v, ViInt32* a) { return qvstrovi_MeasureAll2(vi, n, v, a); },
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"Measure3", [&](ViInt32 n, ViReal64* v, ViInt32* a) { return qvstrovi_Measure3(vi, 1, n, v, a); },
         {1.5, 2.5, 3.5, 4.5}},
        {"MeasureAll",
         [&](ViInt32 n, ViReal64* v, ViInt32* a) { return qvstrovi_MeasureAll(vi, "OutputChannel2", n, v, a); },
         {9.5, 0.5}},
    };
    for (const auto& f : functions) {
        SCOPED_TRACE(f.name);
        // The number of values the instrument answers: 8, 4 or 2.
        const auto count = static_cast<ViInt32>(f.reply.size());
        // Sizes 0, 2, the exact count and 10 cover none, a part, all, and more room than the
        // reply; the buffer is always 10 long so that writes past the size would show.
        for (const ViInt32 size : {ViInt32{0}, ViInt32{2}, count, ViInt32{10}}) {
            SCOPED_TRACE(size);
            std::vector<double> values(10, -1);
            ViInt32 actual = -7;
            EXPECT_EQ(VI_SUCCESS, f.call(size, values.data(), &actual));
            // The reported count is what was copied, not the reply's length: MeasureAll2 with size
            // 2 copies 1 and 2 and reports 2, not 8.
            const ViInt32 copied = std::min(size, count);
            EXPECT_EQ(copied, actual);
            std::vector<double> expected(f.reply.begin(), f.reply.begin() + copied);
            // Slots past the copied ones must keep -1.
            expected.resize(10, -1);
            EXPECT_EQ(expected, values);
        }
        // Each of the four sizes sends one query, including size 0, so four messages arrive.
        EXPECT_EQ(4u, TakeReceived().size());
        // A null array: the query ran, nothing is recorded and ValActualSize keeps its value.
        qvstrovi_ClearError(vi);
        ViInt32 actual = -7;
        // With a null array the call fails, but ValActualSize keeps -7.
        EXPECT_EQ(S(0x80000000), f.call(2, nullptr, &actual));
        EXPECT_EQ(-7, actual);
        EXPECT_EQ(0, ErrorOf(vi).code);
        // The query was still sent, once.
        EXPECT_EQ(1u, TakeReceived().size());
        // A negative size is refused before any I/O.
        ViReal64 values[2] = {-1, -1};
        // The size check comes before the query, so nothing is sent and ValActualSize keeps -7.
        EXPECT_EQ(S(0xBFFA0010), f.call(-1, values, &actual));
        EXPECT_EQ("Parameter ValBufferSize is negative.", ErrorOf(vi).text);
        EXPECT_EQ(-7, actual);
        EXPECT_TRUE(TakeReceivedAfterAPause().empty());
    }
}

TEST_F(OutputFunctionsTest, TriggerFunctionsAreNotSupported) {
    // All three trigger functions are refused with the same status, and each recorded text carries
    // the driver's name prefix.
    const std::function<ViStatus()> calls[] = {
        [&] { return qvstrovi_SendSoftwareTrigger(vi); },
        [&] { return qvstrovi_Initiate(vi); },
        [&] { return qvstrovi_Abort(vi); },
    };
    for (const auto& call : calls) {
        qvstrovi_ClearError(vi);
        EXPECT_EQ(S(0xBFFA0011), call());
        const capitest::SessionError error = ErrorOf(vi);
        EXPECT_EQ(S(0xBFFA0011), error.code);
        EXPECT_NE(std::string::npos, error.text.find("QuorvelStrovi: "));
    }
    // None of the refusals wrote to the instrument.
    EXPECT_TRUE(TakeReceivedAfterAPause().empty());
}

TEST_F(OutputFunctionsTest, AllOutputsOn) {
    // A single command is enough to switch on all four outputs, as the simulated state below
    // shows.
    EXPECT_EQ(VI_SUCCESS, qvstrovi_TurnEnabledAll(vi));
    EXPECT_EQ(1u, TakeReceived(1).size());
    for (int channel = 1; channel <= 4; ++channel) EXPECT_TRUE(instrument.Output(channel).enabled) << channel;
}

// The tracking functions reach the instrument with the caller's channel numbers in their order; a
// list the model cannot take is refused before anything is sent.
TEST_F(OutputFunctionsTest, TrackingBaseAndSynchronisation) {
    ASSERT_EQ(VI_SUCCESS, qvstrovi_ConfigureVoltageLevel(vi, "OutputChannel2", 5));
    ASSERT_EQ(VI_SUCCESS, qvstrovi_ConfigureCurrentLimit2(vi, "OutputChannel2", 1.5));
    ASSERT_EQ(VI_SUCCESS, qvstrovi_SetBaseChannel(vi, 2));
    // Drains the three setup commands so the next comparison sees only the tracking messages.
    TakeReceived(3);
    EXPECT_EQ(VI_SUCCESS, qvstrovi_SetBaseAncher(vi));
    ViReal64 base[3] = {-1, -1, -1};
    ViInt32 actual = -7;
    // Room for 3 but 2 come back: channel 2's voltage 5 and current 1.5; the third slot keeps -1.
    EXPECT_EQ(VI_SUCCESS, qvstrovi_QueryTrackBase(vi, 3, base, &actual));
    EXPECT_EQ(2, actual);
    EXPECT_EQ(5, base[0]);
    EXPECT_EQ(1.5, base[1]);
    EXPECT_EQ(-1, base[2]);
    EXPECT_EQ((std::vector<std::string>{"TRAC:BASE:ANCH\n", "TRAC:BASE?\n"}), TakeReceived(2));

    // Any non-zero ViBoolean switches synchronisation on.
    ViInt32 on[] = {4, 1};
    EXPECT_EQ(VI_SUCCESS, qvstrovi_ConfigureTrackSync(vi, 2, 2, on));
    EXPECT_EQ((std::vector<std::string>{"TRAC:SYNC ON,(@4,1)\n"}), TakeReceived(1));
    ViInt32 asked[] = {1, 3, 4};
    ViInt32 synced[4] = {-1, -1, -1, -1};
    // Three channels are asked but the query covers 1 to 4 and all four values come back; channels
    // 4 and 1, switched on above, read 1.
    EXPECT_EQ(VI_SUCCESS, qvstrovi_QueryTrackSync(vi, 3, asked, 4, synced, &actual));
    EXPECT_EQ(4, actual);
    EXPECT_EQ((std::vector<ViInt32>{1, 0, 0, 1}), std::vector<ViInt32>(synced, synced + 4));
    EXPECT_EQ((std::vector<std::string>{"TRAC:SYNC? (@1:4)\n"}), TakeReceived(1));
    ViInt32 off[] = {1};
    EXPECT_EQ(VI_SUCCESS, qvstrovi_ConfigureTrackSync(vi, VI_FALSE, 1, off));
    EXPECT_EQ((std::vector<std::string>{"TRAC:SYNC OFF,(@1)\n"}), TakeReceived(1));

    // Channel 5 is not on this model; the recorded text names a channel.
    ViInt32 lacking[] = {2, 5};
    EXPECT_EQ(S(0xBFFA0010), qvstrovi_ConfigureTrackSync(vi, VI_TRUE, 2, lacking));
    EXPECT_NE(std::string::npos, ErrorOf(vi).text.find("Channel")) << ErrorOf(vi).text;
    // A list of five entries, with channel 1 twice, is refused, and ValActualSize keeps -7.
    ViInt32 five[] = {1, 2, 3, 4, 1};
    actual = -7;
    EXPECT_EQ(S(0xBFFA0010), qvstrovi_QueryTrackSync(vi, 5, five, 4, synced, &actual));
    EXPECT_EQ(-7, actual);
    EXPECT_LT(qvstrovi_ConfigureTrackSync(vi, VI_TRUE, 2, nullptr), 0);
    // None of the three refused calls sent anything.
    EXPECT_TRUE(TakeReceivedAfterAPause().empty());
}

// In simulation the settings go to the attribute cache and nothing that needs the instrument
// answers.
TEST_F(OutputFunctionsTest, SimulatedSession) {
    ViSession simulated = 0;
    // A second session on the same resource, simulated and set to a three-channel model through
    // DriverSetup, while the fixture's session stays open.
    ASSERT_EQ(VI_SUCCESS, qvstrovi_InitWithOptions(resource.data(), VI_FALSE, VI_FALSE,
                                                   "Simulate=true, DriverSetup=Model=VTX20-A3", &simulated));
    // In simulation the range reaches all three channels, and the value is read back from the
    // attribute cache.
    EXPECT_EQ(VI_SUCCESS, qvstrovi_ConfigureVoltageLevel(simulated, "OutputChannel1-OutputChannel3", 6.5));
    ViReal64 level = 0;
    EXPECT_EQ(VI_SUCCESS,
              qvstrovi_GetAttributeViReal64(simulated, "OutputChannel3", IVIDCPWR_ATTR_VOLTAGE_LEVEL, &level));
    EXPECT_EQ(6.5, level);
    // Channel names need no instrument and still work in simulation.
    char name[32] = "";
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetChannelName(simulated, 3, sizeof name, name));
    EXPECT_STREQ("OutputChannel3", name);
    ViReal64 values[4] = {-1, -1, -1, -1};
    ViInt32 actual = -7;
    // Measurements need the instrument, so they fail and leave both ValActualSize and the value
    // untouched.
    EXPECT_LT(qvstrovi_MeasureAll2(simulated, 4, values, &actual), 0);
    EXPECT_EQ(-7, actual);
    ViReal64 measured = -1;
    EXPECT_LT(qvstrovi_Measure(simulated, "OutputChannel1", 1, &measured), 0);
    EXPECT_EQ(-1, measured);
    EXPECT_EQ(VI_SUCCESS, qvstrovi_close(simulated));
    // Although its resource names the simulated instrument, the simulated session never wrote to
    // it, from open to close.
    EXPECT_TRUE(TakeReceivedAfterAPause().empty());
}

}  // namespace
