// IIviDCPwrOutput while simulating: attributes answer from each channel's cache, starting from the
// simulated defaults and storing any value put, refused ones included; methods that would reach
// the instrument fail as not connected unless they refuse their arguments first. The driver's own
// channel interface keeps values apart from it.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include "DcPwrTestDriver.h"
#include "IviCom.h"
#include "QuorvelStroviLib.h"

namespace {

using dcpwrtest::DcPwrDriver;
using dcpwrtest::Mode;
using dcpwrtest::TakeErrorDescription;

// Each test compares the HRESULTs its calls return against these values. Only the not-connected
// cases also check the error text, and it must equal NotConnectedText exactly.
constexpr HRESULT InvalidValue = static_cast<HRESULT>(0x80047010L);
constexpr HRESULT MethodNotSupported = static_cast<HRESULT>(0x80047011L);
constexpr HRESULT NotConnected = static_cast<HRESULT>(0x8004701DL);
const char NotConnectedText[] = "QuorvelStrovi: A connection to the instrument has not been established.";

class OutputSimulationTest : public ::testing::Test {
protected:
    // Each test gets its own simulated driver, so values cached in one test never reach another.
    // Both channel pointers below come from this one driver.
    DcPwrDriver driver{"VTX20-A3", Mode::Simulation};
    // Indices 0 and 1 give two distinct channels. The read-back test needs both, to show that a
    // put on one leaves the other at its defaults.
    atl::CComPtr<IIviDCPwrOutput> first = driver.Channel<IIviDCPwrOutput>(0);
    atl::CComPtr<IIviDCPwrOutput> second = driver.Channel<IIviDCPwrOutput>(1);
};

TEST_F(OutputSimulationTest, AttributesStartFromTheSimulatedDefaults) {
    // Each out-variable starts at a value other than its expected default. A getter that returns
    // S_OK without writing its output therefore still fails the check.
    double level = -1;
    VARIANT_BOOL flag = 0;
    IviDCPwrCurrentLimitBehaviorEnum behavior = IviDCPwrCurrentLimitTrip;
    // The 5 only serves as a value that differs from the expected default 0.
    IviDCPwrTriggerSourceEnum source = static_cast<IviDCPwrTriggerSourceEnum>(5);
    // The braced list deduces a single member-pointer type, which works only because all five
    // getters take a double*.
    for (auto getter : {&IIviDCPwrOutput::get_VoltageLevel, &IIviDCPwrOutput::get_CurrentLimit,
                        &IIviDCPwrOutput::get_OVPLimit, &IIviDCPwrOutput::get_TriggeredCurrentLimit,
                        &IIviDCPwrOutput::get_TriggeredVoltageLevel}) {
        // The sentinel is reset before every getter. Otherwise a getter that wrote nothing would
        // still pass on the 0.0 left by the getter before it.
        level = -1;
        EXPECT_EQ(S_OK, (first->*getter)(&level));
        EXPECT_EQ(0.0, level);
    }
    EXPECT_EQ(S_OK, first->get_Enabled(&flag));
    EXPECT_EQ(VARIANT_TRUE, flag);
    flag = 0;
    EXPECT_EQ(S_OK, first->get_OVPEnabled(&flag));
    EXPECT_EQ(VARIANT_TRUE, flag);
    EXPECT_EQ(S_OK, first->get_CurrentLimitBehavior(&behavior));
    EXPECT_EQ(IviDCPwrCurrentLimitRegulate, behavior);
    EXPECT_EQ(S_OK, first->get_TriggerSource(&source));
    EXPECT_EQ(0, source);
}

TEST_F(OutputSimulationTest, AnyValuePutIsReadBackOnItsChannelOnly) {
    // A voltage of 1e6 and, further down, a triggered level of -3 are accepted with S_OK and read
    // back unchanged, so the simulated cache applies no range check to what it stores.
    ASSERT_EQ(S_OK, first->put_VoltageLevel(1e6));
    ASSERT_EQ(S_OK, first->put_Enabled(VARIANT_FALSE));
    ASSERT_EQ(S_OK, first->put_OVPEnabled(VARIANT_FALSE));
    ASSERT_EQ(S_OK, first->put_CurrentLimitBehavior(IviDCPwrCurrentLimitTrip));
    ASSERT_EQ(S_OK, first->put_TriggerSource(static_cast<IviDCPwrTriggerSourceEnum>(1)));
    ASSERT_EQ(S_OK, first->put_TriggeredVoltageLevel(-3));
    double level = 0;
    VARIANT_BOOL flag = VARIANT_TRUE;
    IviDCPwrCurrentLimitBehaviorEnum behavior = IviDCPwrCurrentLimitRegulate;
    IviDCPwrTriggerSourceEnum source = static_cast<IviDCPwrTriggerSourceEnum>(0);
    EXPECT_EQ(S_OK, first->get_VoltageLevel(&level));
    EXPECT_EQ(1e6, level);
    EXPECT_EQ(S_OK, first->get_Enabled(&flag));
    EXPECT_EQ(VARIANT_FALSE, flag);
    flag = VARIANT_TRUE;
    EXPECT_EQ(S_OK, first->get_OVPEnabled(&flag));
    EXPECT_EQ(VARIANT_FALSE, flag);
    EXPECT_EQ(S_OK, first->get_CurrentLimitBehavior(&behavior));
    EXPECT_EQ(IviDCPwrCurrentLimitTrip, behavior);
    EXPECT_EQ(S_OK, first->get_TriggerSource(&source));
    EXPECT_EQ(1, source);
    EXPECT_EQ(S_OK, first->get_TriggeredVoltageLevel(&level));
    EXPECT_EQ(-3.0, level);

    // The second channel still answers its defaults, which shows that each channel keeps its own
    // cache.
    EXPECT_EQ(S_OK, second->get_VoltageLevel(&level));
    EXPECT_EQ(0.0, level);
    EXPECT_EQ(S_OK, second->get_Enabled(&flag));
    EXPECT_EQ(VARIANT_TRUE, flag);
    // None of the puts or gets above may leave error text behind.
    EXPECT_EQ("", TakeErrorDescription());
}

TEST_F(OutputSimulationTest, MethodsThatReachTheInstrumentAreNotConnected) {
    // The out-values start at 5 and VARIANT_TRUE. The checks after the loop expect 0.0 and
    // VARIANT_FALSE, so the failing calls clear their outputs rather than leave them as passed.
    double value = 5;
    VARIANT_BOOL flag = VARIANT_TRUE;
    // Each case pairs a label for SCOPED_TRACE with a call and the HRESULT that call must give.
    // The call captures the fixture's channel pointers and the two out-variables by reference.
    const struct {
        const char* name;
        std::function<HRESULT()> call;
        HRESULT result;
    } cases[] = {
        {"ResetOutputProtection", [&] { return first->ResetOutputProtection(); }, NotConnected},
        {"Measure", [&] { return first->Measure(IviDCPwrMeasurementVoltage, &value); }, NotConnected},
        {"QueryCurrentLimitMax", [&] { return first->QueryCurrentLimitMax(1, &value); }, NotConnected},
        {"QueryVoltageLevelMax", [&] { return second->QueryVoltageLevelMax(1, &value); }, NotConnected},
        {"QueryState", [&] { return second->QueryState(IviDCPwrOutputConstantVoltage, &flag); }, NotConnected},
        {"ConfigureCurrentLimit", [&] { return first->ConfigureCurrentLimit(IviDCPwrCurrentLimitRegulate, 1); },
         NotConnected},
        {"ConfigureOVP", [&] { return first->ConfigureOVP(VARIANT_TRUE, 1); }, NotConnected},
        // Refusals of the arguments come first.
        {"Measure unknown type", [&] { return first->Measure(static_cast<IviDCPwrMeasurementTypeEnum>(7), &value); },
         InvalidValue},
        {"ConfigureCurrentLimit trip", [&] { return first->ConfigureCurrentLimit(IviDCPwrCurrentLimitTrip, 1); },
         InvalidValue},
        {"ConfigureOVP off", [&] { return first->ConfigureOVP(VARIANT_FALSE, 1); }, InvalidValue},
        {"ConfigureRange", [&] { return first->ConfigureRange(IviDCPwrRangeCurrent, 1); }, MethodNotSupported},
    };
    // Refusal cases sit in the same loop as the not-connected ones, so any failure is reported
    // under the label that SCOPED_TRACE attaches.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.call());
        // The description is taken after every case, whatever its result. Only the not-connected
        // cases compare it, because only they have a fixed expected text here.
        const std::string text = TakeErrorDescription();
        if (c.result == NotConnected) {
            EXPECT_EQ(NotConnectedText, text);
        }
    }
    EXPECT_EQ(0.0, value);
    EXPECT_EQ(VARIANT_FALSE, flag);
    // Refusals and not-connected failures alike must leave the driver reporting its stacks empty.
    EXPECT_TRUE(driver.StacksEmpty());
}

// The own channel interface keeps its settings apart from the class interface's: a value put
// through one is not seen through the other, and its methods never touch either.
TEST_F(OutputSimulationTest, TheOwnChannelInterfaceHasSettingsOfItsOwn) {
    // This is the driver's own channel interface for index 0, obtained from the same driver as
    // first.
    auto channel = driver.Channel<IQuorvelStroviOutputChannel>(0);
    ASSERT_TRUE(channel);
    // The sentinels differ from the expected defaults, which are Fast, ConstantCurrent and
    // enabled.
    QuorvelStroviOutputRiseEnum rise = QuorvelStroviOutputRiseSlow;
    EXPECT_EQ(S_OK, channel->get_OutputRise(&rise));
    EXPECT_EQ(QuorvelStroviOutputRiseFast, rise);
    QuorvelStroviOutputPriorityEnum priority = QuorvelStroviOutputPriorityConstantVoltage;
    EXPECT_EQ(S_OK, channel->get_OutputPriority(&priority));
    EXPECT_EQ(QuorvelStroviOutputPriorityConstantCurrent, priority);
    VARIANT_BOOL flag = VARIANT_FALSE;
    EXPECT_EQ(S_OK, channel->get_Enabled(&flag));
    EXPECT_EQ(VARIANT_TRUE, flag);
    // The cache keeps any value; only the instrument would refuse it.
    ASSERT_EQ(S_OK, channel->put_OutputRise(static_cast<QuorvelStroviOutputRiseEnum>(7)));
    // The value 7 is not one of the enum's named values, yet it comes back unchanged.
    EXPECT_EQ(S_OK, channel->get_OutputRise(&rise));
    EXPECT_EQ(7, rise);

    // A put through the own interface and a put through the class interface land in separate
    // caches. Voltage 5 put here reads 0.0 through first, current 2 put through first reads 0.0
    // here, and the 5 still reads back here.
    ASSERT_EQ(S_OK, channel->put_VoltageLevel(5));
    double level = -1;
    EXPECT_EQ(S_OK, first->get_VoltageLevel(&level));
    EXPECT_EQ(0.0, level);
    ASSERT_EQ(S_OK, first->put_CurrentLimit(2));
    EXPECT_EQ(S_OK, channel->get_CurrentLimit(&level));
    EXPECT_EQ(0.0, level);
    EXPECT_EQ(S_OK, channel->get_VoltageLevel(&level));
    EXPECT_EQ(5.0, level);

    // The limit is cached first. The failing ConfigureOCP(3) must leave the cached 1.5 in place
    // rather than store 3.
    ASSERT_EQ(S_OK, channel->put_OCPLimit(1.5));
    EXPECT_EQ(NotConnected, channel->ConfigureOCP(3));
    EXPECT_EQ(NotConnectedText, TakeErrorDescription());
    EXPECT_EQ(S_OK, channel->get_OCPLimit(&level));
    EXPECT_EQ(1.5, level);
    // MeasureAll fails without handing back an array, so the out-pointer stays null.
    SAFEARRAY* all = nullptr;
    EXPECT_EQ(NotConnected, channel->MeasureAll(&all));
    EXPECT_EQ(nullptr, all);
    // The class interface's failing queries zeroed their outputs, but this one leaves min and max
    // at their starting value of 7.
    double min = 7, max = 7;
    EXPECT_EQ(NotConnected, channel->QueryVoltageLevelMinMax(&min, &max));
    EXPECT_EQ(7.0, min);
    EXPECT_EQ(7.0, max);
    // A known measurement type gets NotConnected, while type 5 gets InvalidValue, so the type is
    // checked before the connection. The trailing take discards whichever text was left.
    EXPECT_EQ(NotConnected, channel->Measure(QuorvelStroviMeasurementTypeVoltage, &level));
    EXPECT_EQ(InvalidValue, channel->Measure(static_cast<QuorvelStroviMeasurementTypeEnum>(5), &level));
    TakeErrorDescription();
    EXPECT_TRUE(driver.StacksEmpty());
}

// DetachChannels is reached through the driver's arrow operator. The fixture's first and second
// pointers were obtained before this call and are still held after it.
TEST_F(OutputSimulationTest, AChannelKeptPastCloseRefusesEveryMember) {
    driver->DetachChannels();
    double level = 5;
    // Even a getter that would otherwise answer from the cache now fails as not connected.
    EXPECT_EQ(NotConnected, first->get_VoltageLevel(&level));
    EXPECT_EQ(NotConnectedText, TakeErrorDescription());
    EXPECT_EQ(NotConnected, first->put_VoltageLevel(1));
    EXPECT_EQ(NotConnected, first->ResetOutputProtection());
    // A null out-pointer still gives NotConnected rather than a null-pointer error, so the
    // not-connected check comes before the argument checks.
    EXPECT_EQ(NotConnected, first->get_VoltageLevel(nullptr));
    EXPECT_EQ(NotConnectedText, TakeErrorDescription());
}

}  // namespace
