// The attribute cache: what simulated attributes answer before any write, what a write keeps, on
// which node, until which invalidation; entries refused under a key of another type; and that
// attribute members leave the cache alone outside simulation.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include "ComBSTR.h"
#include "ComException.h"
#include "ComPtr.h"
#include "CoreTestSupport.h"
#include "QuorvelStroviLib.h"
#include "TestDriver.h"
#include "core/CacheEntry.h"

namespace {

using coretest::TestDriverObject;

// This is the result of members that need the instrument session, which the test driver never
// opens.
constexpr HRESULT NotConnected = static_cast<HRESULT>(0x8004701DL);

// A simulating driver with four channels attached.
class AttributeCacheTest : public ::testing::Test {
protected:
    // The flags are set directly instead of going through initialization. Four channels are
    // attached, but only the first two are queried below.
    void SetUp() override {
        driver->m_initialized = true;
        driver->m_simulate = true;
        driver->AttachChannels({"OutputChannel1", "OutputChannel2", "OutputChannel3", "OutputChannel4"});
        outputs = driver.Query<IQuorvelStroviOutputs>();
        tracking = driver.Query<IQuorvelStroviOutputsTracking>();
        for (std::size_t i = 0; i < 2; ++i) {
            ASSERT_EQ(S_OK,
                      driver->Channel(i)->QueryInterface(IID_IIviDCPwrOutput, reinterpret_cast<void**>(&output[i])));
            ASSERT_EQ(S_OK, driver->Channel(i)->QueryInterface(IID_IQuorvelStroviOutputChannel,
                                                               reinterpret_cast<void**>(&channel[i])));
        }
    }
    // Channels are detached before the driver member is destroyed.
    void TearDown() override { driver->DetachChannels(); }

    // Get calls the getter through a member pointer and expects S_OK. Because the value is
    // value-initialised, a failing getter yields 0.
    template <class Value, class Interface>
    Value Get(Interface* part, HRESULT (STDMETHODCALLTYPE Interface::*getter)(Value*)) {
        Value value{};
        EXPECT_EQ(S_OK, (part->*getter)(&value));
        return value;
    }

    // The apartment is declared before the driver and pointers, so it is constructed before and
    // destroyed after every COM object here.
    coretest::ComApartment apartment;
    TestDriverObject driver;
    atl::CComPtr<IQuorvelStroviOutputs> outputs;
    atl::CComPtr<IQuorvelStroviOutputsTracking> tracking;
    atl::CComPtr<IIviDCPwrOutput> output[2];
    atl::CComPtr<IQuorvelStroviOutputChannel> channel[2];
};

// Boolean members read -1 (VARIANT_TRUE) when true, and enumerations are compared by their numeric
// value. For example, OutputRise, OutputProtectionIsolate and TrackingMode default to 1.
TEST_F(AttributeCacheTest, SimulatedAttributesAnswerTheirDefaultsBeforeAnyWrite) {
    IIviDCPwrOutput* o = output[0];
    IQuorvelStroviOutputChannel* c = channel[0];
    const struct {
        const char* key;
        std::function<double()> read;
        double expected;
    } defaults[] = {
        {"IIviDCPwrOutput.CurrentLimit", [&] { return Get(o, &IIviDCPwrOutput::get_CurrentLimit); }, 0},
        {"IIviDCPwrOutput.CurrentLimitBehavior",
         [&] { return double(Get(o, &IIviDCPwrOutput::get_CurrentLimitBehavior)); }, 0},
        {"IIviDCPwrOutput.Enabled", [&] { return double(Get(o, &IIviDCPwrOutput::get_Enabled)); }, -1},
        {"IIviDCPwrOutput.OVPEnabled", [&] { return double(Get(o, &IIviDCPwrOutput::get_OVPEnabled)); }, -1},
        {"IIviDCPwrOutput.OVPLimit", [&] { return Get(o, &IIviDCPwrOutput::get_OVPLimit); }, 0},
        {"IIviDCPwrOutput.TriggerSource", [&] { return double(Get(o, &IIviDCPwrOutput::get_TriggerSource)); }, 0},
        {"IIviDCPwrOutput.TriggeredCurrentLimit", [&] { return Get(o, &IIviDCPwrOutput::get_TriggeredCurrentLimit); },
         0},
        {"IIviDCPwrOutput.TriggeredVoltageLevel", [&] { return Get(o, &IIviDCPwrOutput::get_TriggeredVoltageLevel); },
         0},
        {"IIviDCPwrOutput.VoltageLevel", [&] { return Get(o, &IIviDCPwrOutput::get_VoltageLevel); }, 0},
        {"IQuorvelStroviOutputChannel.CurrentLimit",
         [&] { return Get(c, &IQuorvelStroviOutputChannel::get_CurrentLimit); }, 0},
        {"IQuorvelStroviOutputChannel.Enabled",
         [&] { return double(Get(c, &IQuorvelStroviOutputChannel::get_Enabled)); }, -1},
        {"IQuorvelStroviOutputChannel.OCPLimit", [&] { return Get(c, &IQuorvelStroviOutputChannel::get_OCPLimit); }, 0},
        {"IQuorvelStroviOutputChannel.OVPLimit", [&] { return Get(c, &IQuorvelStroviOutputChannel::get_OVPLimit); }, 0},
        {"IQuorvelStroviOutputChannel.OffDelay", [&] { return Get(c, &IQuorvelStroviOutputChannel::get_OffDelay); }, 0},
        {"IQuorvelStroviOutputChannel.OnDelay", [&] { return Get(c, &IQuorvelStroviOutputChannel::get_OnDelay); }, 0},
        {"IQuorvelStroviOutputChannel.OutputPriority",
         [&] { return double(Get(c, &IQuorvelStroviOutputChannel::get_OutputPriority)); }, 0},
        {"IQuorvelStroviOutputChannel.OutputRise",
         [&] { return double(Get(c, &IQuorvelStroviOutputChannel::get_OutputRise)); }, 1},
        {"IQuorvelStroviOutputChannel.VoltageLevel",
         [&] { return Get(c, &IQuorvelStroviOutputChannel::get_VoltageLevel); }, 0},
        {"IQuorvelStroviOutputs.Delay", [&] { return double(Get(outputs.Get(), &IQuorvelStroviOutputs::get_Delay)); },
         -1},
        {"IQuorvelStroviOutputs.OutputProtectionIsolate",
         [&] { return double(Get(outputs.Get(), &IQuorvelStroviOutputs::get_OutputProtectionIsolate)); }, 1},
        {"IQuorvelStroviOutputs.OutputProtectionWatchdog",
         [&] { return Get(outputs.Get(), &IQuorvelStroviOutputs::get_OutputProtectionWatchdog); }, 0},
        {"IQuorvelStroviOutputsTracking.AbsoluteCurrent",
         [&] { return Get(tracking.Get(), &IQuorvelStroviOutputsTracking::get_AbsoluteCurrent); }, 0},
        {"IQuorvelStroviOutputsTracking.AbsoluteVoltage",
         [&] { return Get(tracking.Get(), &IQuorvelStroviOutputsTracking::get_AbsoluteVoltage); }, 0},
        {"IQuorvelStroviOutputsTracking.BaseChannel",
         [&] { return double(Get(tracking.Get(), &IQuorvelStroviOutputsTracking::get_BaseChannel)); }, 0},
        {"IQuorvelStroviOutputsTracking.Enabled",
         [&] { return double(Get(tracking.Get(), &IQuorvelStroviOutputsTracking::get_Enabled)); }, -1},
        {"IQuorvelStroviOutputsTracking.RatioCurrent",
         [&] { return Get(tracking.Get(), &IQuorvelStroviOutputsTracking::get_RatioCurrent); }, 0},
        {"IQuorvelStroviOutputsTracking.RatioVoltage",
         [&] { return Get(tracking.Get(), &IQuorvelStroviOutputsTracking::get_RatioVoltage); }, 0},
        {"IQuorvelStroviOutputsTracking.TrackingMode",
         [&] { return double(Get(tracking.Get(), &IQuorvelStroviOutputsTracking::get_TrackingMode)); }, 1},
    };
    // The key only labels the failure; each read goes through the member's own getter.
    for (const auto& d : defaults) {
        SCOPED_TRACE(d.key);
        EXPECT_EQ(d.expected, d.read());
    }
    // A read made the entry under the member's key, invalid.
    EXPECT_FALSE(driver->Channel(0)->GetCacheEntry<double>("IIviDCPwrOutput.VoltageLevel")->IsValid());
    // TrackingMode belongs to the driver root, not to a channel, so its entry is looked up on the
    // driver.
    EXPECT_FALSE(
        driver->GetCacheEntry<QuorvelStroviTrackingModeEnum>("IQuorvelStroviOutputsTracking.TrackingMode")->IsValid());
}

// Writing 5.0 to output 0 leaves output 1 and channel 0's own VoltageLevel at 0, since keys are
// per interface and entries per node. Values like -12.5, OutputRise 7 and BaseChannel -3 read back
// unchanged.
TEST_F(AttributeCacheTest, WritesAreKeptPerChannelAndPerInterfaceAndTakenAsGiven) {
    EXPECT_EQ(S_OK, output[0]->put_VoltageLevel(5.0));
    EXPECT_EQ(5.0, Get(output[0].Get(), &IIviDCPwrOutput::get_VoltageLevel));
    EXPECT_EQ(0.0, Get(output[1].Get(), &IIviDCPwrOutput::get_VoltageLevel));
    EXPECT_EQ(0.0, Get(channel[0].Get(), &IQuorvelStroviOutputChannel::get_VoltageLevel));
    EXPECT_EQ(S_OK, output[1]->put_VoltageLevel(-12.5));
    EXPECT_EQ(-12.5, Get(output[1].Get(), &IIviDCPwrOutput::get_VoltageLevel));
    EXPECT_EQ(5.0, Get(output[0].Get(), &IIviDCPwrOutput::get_VoltageLevel));
    EXPECT_EQ(S_OK, channel[1]->put_OutputRise(static_cast<QuorvelStroviOutputRiseEnum>(7)));
    EXPECT_EQ(7, Get(channel[1].Get(), &IQuorvelStroviOutputChannel::get_OutputRise));
    EXPECT_EQ(S_OK, output[0]->put_Enabled(VARIANT_FALSE));
    EXPECT_EQ(VARIANT_FALSE, Get(output[0].Get(), &IIviDCPwrOutput::get_Enabled));
    // Writing RatioVoltage leaves its sibling RatioCurrent at the default of 0.
    EXPECT_EQ(S_OK, tracking->put_RatioVoltage(0.5));
    EXPECT_EQ(0.0, Get(tracking.Get(), &IQuorvelStroviOutputsTracking::get_RatioCurrent));
    EXPECT_EQ(0.5, Get(tracking.Get(), &IQuorvelStroviOutputsTracking::get_RatioVoltage));
    EXPECT_EQ(S_OK, tracking->put_BaseChannel(-3));
    EXPECT_EQ(-3, Get(tracking.Get(), &IQuorvelStroviOutputsTracking::get_BaseChannel));
    EXPECT_EQ(S_OK, outputs->put_OutputProtectionIsolate(QuorvelStroviOutputProtectionIsolateSelf));
    EXPECT_EQ(QuorvelStroviOutputProtectionIsolateSelf,
              Get(outputs.Get(), &IQuorvelStroviOutputs::get_OutputProtectionIsolate));
}

TEST_F(AttributeCacheTest, InvalidationKeepsEntriesButTheirValuesNoLongerAnswer) {
    EXPECT_EQ(S_OK, output[0]->put_VoltageLevel(5.0));
    EXPECT_EQ(S_OK, channel[1]->put_OnDelay(0.25));
    EXPECT_EQ(S_OK, tracking->put_TrackingMode(QuorvelStroviTrackingModeRatio));
    // The entry pointer is kept to show that invalidation keeps the same object rather than
    // replacing it.
    auto* entry = driver->Channel(0)->GetCacheEntry<double>("IIviDCPwrOutput.VoltageLevel");
    // What InvalidateAllAttributes, put_Cache(false) and the resets run from the root.
    driver->InvalidateTree();
    EXPECT_EQ(entry, driver->Channel(0)->GetCacheEntry<double>("IIviDCPwrOutput.VoltageLevel"));
    double kept = 0;
    // An invalidated entry refuses TryGetValue, so the getters fall back to defaults: 0, 0 and
    // Absolute.
    EXPECT_FALSE(entry->TryGetValue(kept));
    EXPECT_EQ(0.0, Get(output[0].Get(), &IIviDCPwrOutput::get_VoltageLevel));
    EXPECT_EQ(0.0, Get(channel[1].Get(), &IQuorvelStroviOutputChannel::get_OnDelay));
    EXPECT_EQ(QuorvelStroviTrackingModeAbsolute, Get(tracking.Get(), &IQuorvelStroviOutputsTracking::get_TrackingMode));
    // A write after invalidation makes the entry answer again.
    EXPECT_EQ(S_OK, output[0]->put_VoltageLevel(6.0));
    EXPECT_EQ(6.0, Get(output[0].Get(), &IIviDCPwrOutput::get_VoltageLevel));
}

// Only the driver's own entries are emptied: the root-level AbsoluteVoltage reads 0 again, while
// channel 0's CurrentLimit of 1.5 survives.
TEST_F(AttributeCacheTest, EmptyingTheDriversCacheLeavesTheChannelsAlone) {
    EXPECT_EQ(S_OK, tracking->put_AbsoluteVoltage(12.0));
    EXPECT_EQ(S_OK, output[0]->put_CurrentLimit(1.5));
    // What Close does to the driver's cache.
    driver->ClearAttributeCache();
    // The key still yields an entry after clearing, but it is not valid.
    auto* after = driver->GetCacheEntry<double>("IQuorvelStroviOutputsTracking.AbsoluteVoltage");
    EXPECT_FALSE(after->IsValid());
    EXPECT_EQ(0.0, Get(tracking.Get(), &IQuorvelStroviOutputsTracking::get_AbsoluteVoltage));
    EXPECT_EQ(1.5, Get(output[0].Get(), &IIviDCPwrOutput::get_CurrentLimit));
}

TEST_F(AttributeCacheTest, AKeyHoldsOneTypeOnly) {
    // The same key and type give back the same entry object.
    auto* entry = driver->GetCacheEntry<double>("IQuorvelStroviOutputs.OutputProtectionWatchdog");
    EXPECT_EQ(entry, driver->GetCacheEntry<double>("IQuorvelStroviOutputs.OutputProtectionWatchdog"));
    // Each wrong-type request is wrapped in a lambda so that each gets its own try and catch. Both
    // short and long must throw HResultError with E_UNEXPECTED.
    for (auto wrongType : std::initializer_list<std::function<void()>>{
             [&] { driver->GetCacheEntry<short>("IQuorvelStroviOutputs.OutputProtectionWatchdog"); },
             [&] { driver->GetCacheEntry<long>("IQuorvelStroviOutputs.OutputProtectionWatchdog"); },
         }) {
        try {
            wrongType();
            ADD_FAILURE() << "an entry of another type was handed out";
        } catch (const atl::HResultError& e) {
            EXPECT_EQ(E_UNEXPECTED, e.Code());
        }
    }
    // Two enumerations of one size are still two types.
    driver->GetCacheEntry<QuorvelStroviOutputRiseEnum>("rise");
    EXPECT_THROW(driver->GetCacheEntry<QuorvelStroviOutputPriorityEnum>("rise"), atl::HResultError);
}

TEST_F(AttributeCacheTest, OutsideSimulationAttributeMembersLeaveTheCacheAlone) {
    driver->m_simulate = false;
    // The driver's session is not open.
    EXPECT_EQ(NotConnected, output[0]->put_VoltageLevel(5.0));
    // The 8 shows that the failing getter still overwrites its output with 0.
    double level = 8;
    EXPECT_EQ(NotConnected, output[0]->get_VoltageLevel(&level));
    EXPECT_EQ(0.0, level);
    EXPECT_EQ(NotConnected, tracking->put_Enabled(VARIANT_FALSE));
    // Back in simulation, the failed writes left nothing behind: VoltageLevel reads 0 and tracking
    // Enabled reads VARIANT_TRUE.
    driver->m_simulate = true;
    EXPECT_EQ(0.0, Get(output[0].Get(), &IIviDCPwrOutput::get_VoltageLevel));
    EXPECT_EQ(VARIANT_TRUE, Get(tracking.Get(), &IQuorvelStroviOutputsTracking::get_Enabled));
}

TEST_F(AttributeCacheTest, MethodsHaveNoSimulatedAnswer) {
    // They reach the session, which simulation never opens.
    EXPECT_EQ(NotConnected, output[0]->ResetOutputProtection());
    EXPECT_EQ(NotConnected, channel[0]->ConfigureCurrentLimit(2.0));
    // The failed ConfigureCurrentLimit(2.0) left the cached CurrentLimit at its default of 0.
    EXPECT_EQ(0.0, Get(channel[0].Get(), &IQuorvelStroviOutputChannel::get_CurrentLimit));
}

}  // namespace
