// The operation flags' setters and their follow-ups, the coercion records and the members the
// driver does not support, called as their COM members call them.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "CoreTestSupport.h"
#include "FakeIoSession.h"
#include "QuorvelStroviLib.h"
#include "TestDriver.h"
#include "core/CallContext.h"
#include "core/RepCap.h"

namespace {

using coretest::FakeIoSession;
using coretest::TestDriver;
using coretest::TestDriverObject;
using Calls = std::vector<std::string>;

// The tests compare the driver's returned HRESULTs with these exact values.
constexpr HRESULT MethodNotSupportedCode = static_cast<HRESULT>(0x80047011L);
constexpr HRESULT PropertyNotSupportedCode = static_cast<HRESULT>(0x80047012L);
constexpr HRESULT ValueNotSupportedCode = static_cast<HRESULT>(0x80047013L);
constexpr HRESULT NullPointerCode = static_cast<HRESULT>(0x80047058L);
constexpr HRESULT CannotChangeSimulationCode = static_cast<HRESULT>(0x80047062L);
constexpr HRESULT TimeoutCode = static_cast<HRESULT>(0x80044215L);

// Unlike the instrument-operation fixture, SetUp here builds the A2 tree for every test, while
// Cache() stores the two values only when a test asks for them.
class DriverPropertyTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver->PushCallContext(&context);
        driver->replacementSession = &session;
        // As after a simulated Initialize of an A2, with a cached value on the driver and a channel.
        driver->m_initialized = true;
        driver->m_model = "VTX20-A2";
        EXPECT_EQ(S_OK, driver->AttachNode(&*driver, nullptr));
    }
    void TearDown() override {
        driver->ReleaseChildren();
        driver->PopCallContext();
    }

    void Cache() {
        driver->GetCacheEntry<double>("Driver.Value")->Store(1.0);
        driver->Channel(1)->GetCacheEntry<double>("Channel.Value")->Store(2.0);
    }
    bool DriverCached() { return driver->GetCacheEntry<double>("Driver.Value")->IsValid(); }
    bool ChannelCached() { return driver->Channel(1)->GetCacheEntry<double>("Channel.Value")->IsValid(); }

    const CCallContext context{IID_IIviDriverOperation, "IIviDriverOperation", "put_Cache"};
    coretest::ComApartment apartment;
    FakeIoSession session;
    TestDriverObject driver;
};

// Turning the cache on leaves stored values valid, and turning it off invalidates both the driver
// and the channel. InvalidateAllAttributes does the same while the cache is already off.
TEST_F(DriverPropertyTest, CacheOffInvalidatesTheWholeTreeAndCacheOnNothing) {
    Cache();
    EXPECT_EQ(S_OK, driver->CDriver::put_Cache(VARIANT_TRUE));
    EXPECT_TRUE(driver->m_cache);
    EXPECT_TRUE(DriverCached());
    EXPECT_TRUE(ChannelCached());
    EXPECT_EQ(S_OK, driver->CDriver::put_Cache(VARIANT_FALSE));
    EXPECT_FALSE(driver->m_cache);
    EXPECT_FALSE(DriverCached());
    EXPECT_FALSE(ChannelCached());

    Cache();
    EXPECT_EQ(S_OK, driver->CDriver::InvalidateAllAttributes());
    EXPECT_FALSE(DriverCached());
    EXPECT_FALSE(ChannelCached());
}

// Any non-zero value, whether VARIANT_TRUE (-1) or 1, is rejected, and the description names
// 'VARIANT_TRUE' either way. The flag stays false, and only VARIANT_FALSE is accepted.
TEST_F(DriverPropertyTest, InterchangeCheckCanOnlyBeOff) {
    for (VARIANT_BOOL on : {VARIANT_TRUE, VARIANT_BOOL(1)}) {
        EXPECT_EQ(ValueNotSupportedCode, driver->CDriver::put_InterchangeCheck(on));
        EXPECT_EQ("QuorvelStrovi: Does not support this class-compliant feature: Enumeration value 'VARIANT_TRUE' "
                  "passed as the value for parameter 'val' in method 'put_InterchangeCheck'.",
                  coretest::TakeErrorDescription());
        EXPECT_FALSE(driver->m_interchangeCheck);
    }
    EXPECT_EQ(S_OK, driver->CDriver::put_InterchangeCheck(VARIANT_FALSE));
}

// In simulation the flag is set without any I/O. Outside simulation, turning it off sends nothing,
// while turning it on sends *CLS.
TEST_F(DriverPropertyTest, QueryInstrumentStatusOnClearsTheStatusOutsideSimulation) {
    driver->m_simulate = true;
    EXPECT_EQ(S_OK, driver->CDriver::put_QueryInstrumentStatus(VARIANT_TRUE));
    EXPECT_TRUE(driver->m_queryInstrumentStatus);
    EXPECT_EQ(Calls{}, session.calls);

    driver->m_simulate = false;
    EXPECT_EQ(S_OK, driver->CDriver::put_QueryInstrumentStatus(VARIANT_FALSE));
    EXPECT_EQ(Calls{}, session.calls);
    EXPECT_EQ(S_OK, driver->CDriver::put_QueryInstrumentStatus(VARIANT_TRUE));
    EXPECT_EQ(Calls{"WriteString(*CLS,true,-2)"}, session.calls);

    // The flag stays on when "*CLS" fails.
    driver->m_queryInstrumentStatus = false;
    session.failures["WriteString"] = TimeoutCode;
    EXPECT_EQ(TimeoutCode, driver->CDriver::put_QueryInstrumentStatus(VARIANT_TRUE));
    EXPECT_TRUE(driver->m_queryInstrumentStatus);
}

// With m_initialSimulate false, simulation can be switched both ways. With it true, turning
// simulation off fails and leaves it on, while a non-zero value such as 2 succeeds because it
// keeps simulation on.
TEST_F(DriverPropertyTest, SimulationCanBeLeftOnlyByADriverThatStartedWithout) {
    EXPECT_EQ(S_OK, driver->CDriver::put_Simulate(VARIANT_TRUE));
    EXPECT_TRUE(driver->m_simulate);
    EXPECT_EQ(S_OK, driver->CDriver::put_Simulate(VARIANT_FALSE));
    EXPECT_FALSE(driver->m_simulate);

    driver->m_initialSimulate = true;
    driver->m_simulate = true;
    EXPECT_EQ(CannotChangeSimulationCode, driver->CDriver::put_Simulate(VARIANT_FALSE));
    EXPECT_EQ("QuorvelStrovi: The simulation state cannot be changed.", coretest::TakeErrorDescription());
    EXPECT_TRUE(driver->m_simulate);
    EXPECT_EQ(S_OK, driver->CDriver::put_Simulate(2));
    EXPECT_TRUE(driver->m_simulate);
}

TEST_F(DriverPropertyTest, FlagsGoOutAsVariantBooleans) {
    const struct {
        // The flags are members of TestDriver and the accessors are members of CDriver, called
        // through (*driver).* pointers to members.
        bool TestDriver::*flag;
        HRESULT (CDriver::*setter)(VARIANT_BOOL);
        HRESULT (CDriver::*getter)(VARIANT_BOOL*);
    } flags[] = {
        {&TestDriver::m_rangeCheck, &CDriver::put_RangeCheck, &CDriver::get_RangeCheck},
        {&TestDriver::m_recordCoercions, &CDriver::put_RecordCoercions, &CDriver::get_RecordCoercions},
        {&TestDriver::m_cache, &CDriver::put_Cache, &CDriver::get_Cache},
    };
    for (const auto& f : flags) {
        // Any non-zero input sets the flag, and the getter returns it normalised, so an input of 1
        // reads back as VARIANT_TRUE. The preset 5 shows that the getter writes its output.
        for (VARIANT_BOOL in : {VARIANT_BOOL(1), VARIANT_TRUE, VARIANT_FALSE}) {
            EXPECT_EQ(S_OK, ((*driver).*f.setter)(in));
            EXPECT_EQ(in != VARIANT_FALSE, (*driver).*f.flag);
            VARIANT_BOOL out = 5;
            EXPECT_EQ(S_OK, ((*driver).*f.getter)(&out));
            EXPECT_EQ(in != VARIANT_FALSE ? VARIANT_TRUE : VARIANT_FALSE, out);
        }
    }
}

// A non-null empty string replaces the incoming one whether or not coercions are being recorded.
TEST_F(DriverPropertyTest, NoCoercionRecordsWhateverTheFlag) {
    for (VARIANT_BOOL record : {VARIANT_FALSE, VARIANT_TRUE}) {
        driver->m_recordCoercions = record != VARIANT_FALSE;
        atl::CComBSTR text(L"stale");
        EXPECT_EQ(S_OK, driver->CDriver::GetNextCoercionRecord(&text));
        ASSERT_NE(nullptr, text.Get());
        EXPECT_EQ(0u, text.Length());
    }
}

TEST_F(DriverPropertyTest, UnsupportedMembersNameThemselves) {
    // warning holds a non-null pointer value, and the check at the end shows the call replaces it
    // with null.
    BSTR warning = reinterpret_cast<BSTR>(static_cast<std::uintptr_t>(0x1234));
    long handle = 7;
    const struct {
        std::function<HRESULT()> call;
        HRESULT expected;
        const char* description;
    } cases[] = {
        {[&] { return driver->CDriver::ClearInterchangeWarnings(); }, MethodNotSupportedCode,
         "method 'ClearInterchangeWarnings'"},
        {[&] { return driver->CDriver::GetNextInterchangeWarning(&warning); }, MethodNotSupportedCode,
         "method 'GetNextInterchangeWarning'"},
        {[&] { return driver->CDriver::ResetInterchangeCheck(); }, MethodNotSupportedCode,
         "method 'ResetInterchangeCheck'"},
        {[&] { return driver->CDriver::AttachToExistingCSession(); }, MethodNotSupportedCode,
         "method 'AttachToExistingCSession'"},
        {[&] { return driver->CDriver::LockObject(); }, MethodNotSupportedCode, "method 'LockObject'"},
        {[&] { return driver->CDriver::UnlockObject(); }, MethodNotSupportedCode, "method 'UnlockObject'"},
        {[&] { return driver->CDriver::get_NativeCHandle(&handle); }, PropertyNotSupportedCode,
         "property 'get_NativeCHandle'"},
    };
    // Methods return MethodNotSupportedCode and get_NativeCHandle returns
    // PropertyNotSupportedCode, and each description names the member with its kind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(c.expected, c.call());
        EXPECT_EQ(std::string("QuorvelStrovi: Does not support this class-compliant feature: ") + c.description + ".",
                  coretest::TakeErrorDescription());
    }
    EXPECT_EQ(nullptr, warning);
    EXPECT_EQ(0, handle);

    // A null output is checked as well and named by its own parameter name. None of these members
    // touch the session.
    EXPECT_EQ(NullPointerCode, driver->CDriver::GetNextInterchangeWarning(nullptr));
    EXPECT_EQ("QuorvelStrovi: Null pointer passed for method 'GetNextInterchangeWarning', parameter 'pbstrWarning'.",
              coretest::TakeErrorDescription());
    EXPECT_EQ(NullPointerCode, driver->CDriver::get_NativeCHandle(nullptr));
    EXPECT_EQ("QuorvelStrovi: Null pointer passed for method 'get_NativeCHandle', parameter 'val'.",
              coretest::TakeErrorDescription());
    EXPECT_EQ(Calls{}, session.calls);
}

}  // namespace
