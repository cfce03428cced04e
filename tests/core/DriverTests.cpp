// The driver object: its identity and timeouts after FinalConstruct, the lookups in its option,
// DriverSetup, setting and name maps, the model it answers, the channel names and count by
// model, its class table, and the call-context stack.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "ComException.h"
#include "ComPtr.h"
#include "CoreTestSupport.h"
#include "QuorvelStroviLib.h"
#include "TestDriver.h"
#include "core/CallContext.h"
#include "core/CoercionRecordQueue.h"
#include "core/ModelFamilyMap.h"
#include "core/QuorvelStroviModule.h"

namespace {

using coretest::Narrow;
using coretest::TestDriverObject;

// Fixture whose members are built in declaration order and destroyed in reverse, so the COM
// apartment exists before the driver object is made and outlives its release at the end of each
// test.
class DriverTest : public ::testing::Test {
protected:
    coretest::ComApartment apartment;
    TestDriverObject driver;
};

// Calls a BSTR getter of CDriver through the member pointer, expects S_OK, and narrows the answer
// so that tables can compare it with plain strings; a failing getter still yields whatever text it
// left, and the failure is recorded.
std::string Text(HRESULT (CDriver::*getter)(BSTR*), CDriver& driver) {
    atl::CComBSTR text;
    EXPECT_EQ(S_OK, (driver.*getter)(&text));
    return Narrow(text);
}

// Checks the state FinalConstruct leaves before any Initialize: the identity texts, the
// specification version, the prefix and default model, the timeouts, an empty coercion queue, and
// a driver that is its own root.
TEST_F(DriverTest, IdentityAndTimeoutsAreSetByFinalConstruct) {
    const struct {
        HRESULT (CDriver::*getter)(BSTR*);
        const char* expected;
    } texts[] = {
        {&CDriver::get_Description, "IVI Driver for QuorvelStrovi [Compiled for 64-bit.]"},
        {&CDriver::get_Revision, "1.0.2.0"},
        {&CDriver::get_Vendor, "Quorvel"},
        {&CDriver::get_Identifier, "QuorvelStrovi"},
        {&CDriver::get_GroupCapabilities, "IviDCPwrBase,IviDCPwrMeasurement"},
        {&CDriver::get_SupportedInstrumentModels, "VTX20-A4,VTX20-A2,VTX20-A3"},
        {&CDriver::get_InstrumentModel, ""},
    };
    // InstrumentModel reads as empty here because no model has been set yet.
    for (const auto& t : texts) EXPECT_EQ(t.expected, Text(t.getter, *driver));
    long version = -1;
    // The qualified call CDriver::get_... runs CDriver's own implementation without virtual
    // dispatch, so an override in the test driver cannot change what is checked.
    EXPECT_EQ(S_OK, driver->CDriver::get_SpecificationMajorVersion(&version));
    EXPECT_EQ(3, version);
    EXPECT_EQ(S_OK, driver->CDriver::get_SpecificationMinorVersion(&version));
    EXPECT_EQ(0, version);
    EXPECT_EQ("qvstrovi", driver->m_prefix);
    EXPECT_EQ("VTX20-A4", driver->m_defaultModel);
    EXPECT_FALSE(driver->m_interchangeCheckSupported);
    EXPECT_EQ(2000, driver->m_selfTestTimeout);
    EXPECT_EQ(2000, driver->m_disableTimeout);
    EXPECT_EQ(2000, driver->m_resetTimeout);
    ASSERT_NE(nullptr, driver->GetCoercionRecords());
    // The queue holds up to 1000 records, and TakeOldest answers false while it is empty, leaving
    // the string untouched.
    EXPECT_EQ(1000, driver->GetCoercionRecords()->GetLimit());
    std::string record;
    EXPECT_FALSE(driver->GetCoercionRecords()->TakeOldest(record));
    EXPECT_NE(nullptr, driver->GetErrorReporter());
    EXPECT_EQ("QuorvelStrovi", driver->GetClassName());
    EXPECT_EQ("", driver->GetFullName());
    EXPECT_FALSE(driver->IsInitialized());
    EXPECT_FALSE(driver->IsRoot());  // the root link is set by Initialize
    EXPECT_EQ(static_cast<CNode*>(&*driver), driver->GetRoot());
    EXPECT_EQ(&*driver, driver->GetRootDriver());
}

TEST_F(DriverTest, InstrumentIdentityAnswersFromTheDriverWhileSimulating) {
    driver->m_manufacturer = "Maker";
    driver->m_firmwareRevision = "1.2";
    EXPECT_EQ("Maker", Text(&CDriver::get_InstrumentManufacturer, *driver));
    EXPECT_EQ("1.2", Text(&CDriver::get_InstrumentFirmwareRevision, *driver));
    driver->m_simulate = true;
    EXPECT_EQ("Quorvel", Text(&CDriver::get_InstrumentManufacturer, *driver));
    EXPECT_EQ("Sim1.0.2.0", Text(&CDriver::get_InstrumentFirmwareRevision, *driver));
}

// The reporter takes the method name from the innermost call context, so one is pushed first; the
// parameter is named 'val', and the pop keeps the stack balanced for the fixture's teardown.
TEST_F(DriverTest, IdentityGetterReportsANullOutput) {
    static const CCallContext context(IID_IIviComponentIdentity, "IIviComponentIdentity", "get_Description");
    driver->PushCallContext(&context);
    EXPECT_EQ(HRESULT(0x80047058), driver->CDriver::get_Description(nullptr));
    EXPECT_TRUE(IsEqualGUID(IID_IIviComponentIdentity, coretest::PeekErrorInterface()));
    EXPECT_EQ("QuorvelStrovi: Null pointer passed for method 'get_Description', parameter 'val'.",
              coretest::TakeErrorDescription());
    driver->PopCallContext();
}

// The same name in every map, each with its own value, so that a lookup in the wrong map shows.
class DriverLookupTest : public DriverTest {
protected:
    // Every map gets the key "ch1" with a different value, so a lookup that answers from the wrong
    // map gives a wrong text rather than a right one by chance.
    void SetUp() override {
        driver->m_options.SetAt("ch1", "option");
        driver->m_driverSetupItems.SetAt("ch1", "driver setup");
        driver->m_virtualNames.SetAt("ch1", "OutputChannel1");
        driver->m_virtualNames.SetAt("both", "Outputs!!OutputChannel2");
        driver->m_virtualNames.SetAt("twice", "a!!b!!c");
        driver->m_physicalToVirtualNames.SetAt("outputchannel2", "Out2");
        driver->m_physicalNames.SetAt("OutputChannel!!OutputChannel3", "OutputChannel3");
    }
};

// The option and DriverSetup lookups ignore case ("ch1", "CH1" and "Ch1" all match), and an absent
// name answers an empty string rather than failing.
TEST_F(DriverLookupTest, OptionsAndDriverSetupItemsAreFoundInAnyCase) {
    for (const char* name : {"ch1", "CH1", "Ch1"}) {
        EXPECT_EQ("option", driver->GetInitOption(name));
        EXPECT_EQ("driver setup", driver->GetDriverSetupOption(name));
    }
    EXPECT_EQ("", driver->GetInitOption("cache"));
    EXPECT_EQ("", driver->GetDriverSetupOption("Model"));
}

// For example "both" maps to "Outputs!!OutputChannel2" and only "OutputChannel2" comes back; the
// reverse map is keyed "outputchannel2", yet "OUTPUTCHANNEL2" still finds "Out2"; unmapped names
// come back unchanged, and "option", held only in the option map, is not found here.
TEST_F(DriverLookupTest, NamesMapThroughTheConfigurationStore) {
    const struct {
        const char* name;
        const char* physical;
        const char* virtualName;
    } cases[] = {
        {"ch1", "OutputChannel1", "ch1"},
        {"CH1", "OutputChannel1", "CH1"},
        {"both", "OutputChannel2", "both"},  // only the text after "!!"
        {"twice", "b!!c", "twice"},          // after the first "!!"
        {"OutputChannel2", "OutputChannel2", "Out2"},
        {"OUTPUTCHANNEL2", "OUTPUTCHANNEL2", "Out2"},
        {"OutputChannel4", "OutputChannel4", "OutputChannel4"},
        {"OutputChannel!!OutputChannel2", "OutputChannel2", "OutputChannel!!OutputChannel2"},  // unmapped too
        {"option", "option", "option"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.physical, driver->GetPhysicalName(c.name));
        EXPECT_EQ(c.virtualName, driver->GetVirtualName(c.name));
    }
}

// The joined name comes back only when the physical-name map holds exactly "class!!instance"; with
// a different case in either part the lookup misses and the instance name alone comes back
// unchanged.
TEST_F(DriverLookupTest, QualifiedNamesAreTheStoredJoinedNamesOnly) {
    EXPECT_EQ("OutputChannel!!OutputChannel3", driver->GetQualifiedPhysicalName("OutputChannel", "OutputChannel3"));
    EXPECT_EQ("OutputChannel1", driver->GetQualifiedPhysicalName("OutputChannel", "OutputChannel1"));
    EXPECT_EQ("outputchannel3", driver->GetQualifiedPhysicalName("OutputChannel", "outputchannel3"));
    EXPECT_EQ("OutputChannel3", driver->GetQualifiedPhysicalName("outputchannel", "OutputChannel3"));
}

// Builds a variant of the given type, a BSTR from text or else an I4 from the number; CopyFrom
// makes the returned copy, so the local VARIANT is cleared afterwards to free the BSTR allocated
// here.
atl::CComVariant Setting(VARTYPE type, LONG number, const wchar_t* text = nullptr) {
    atl::CComVariant setting;
    VARIANT value;
    ::VariantInit(&value);
    V_VT(&value) = type;
    if (type == VT_BSTR)
        V_BSTR(&value) = ::SysAllocString(text);
    else
        V_I4(&value) = number;
    EXPECT_EQ(S_OK, setting.CopyFrom(value));
    ::VariantClear(&value);
    return setting;
}

// Settings are found whatever the case of the name, and each typed overload answers true only when
// the stored value converts to that type.
TEST_F(DriverTest, SettingsConvertToTheAskedTypeOrAreNotFound) {
    driver->m_settings.SetAt("limit", Setting(VT_I4, 42));
    driver->m_settings.SetAt("mode", Setting(VT_BSTR, 0, L"fast"));
    driver->m_settings.SetAt("count", Setting(VT_BSTR, 0, L"7"));

    long number = -1;
    // The stored key is "limit", yet "LIMIT" finds it.
    EXPECT_TRUE(driver->GetConfigurableInitialSetting("LIMIT", number));
    EXPECT_EQ(42, number);
    double real = -1;
    EXPECT_TRUE(driver->GetConfigurableInitialSetting("limit", real));
    EXPECT_EQ(42.0, real);
    bool flag = false;
    // The I4 value 42 converts to true for a bool.
    EXPECT_TRUE(driver->GetConfigurableInitialSetting("limit", flag));
    EXPECT_TRUE(flag);
    std::string text = "untouched";
    EXPECT_FALSE(driver->GetConfigurableInitialSetting("limit", text));  // strings only
    EXPECT_EQ("untouched", text);
    VARIANT copy;
    ::VariantInit(&copy);
    // The VARIANT overload hands back the stored type itself, VT_I4 with 42, without conversion.
    EXPECT_TRUE(driver->GetConfigurableInitialSetting("Limit", copy));
    EXPECT_EQ(VT_I4, V_VT(&copy));
    EXPECT_EQ(42, V_I4(&copy));

    EXPECT_TRUE(driver->GetConfigurableInitialSetting("mode", text));
    EXPECT_EQ("fast", text);
    number = -1;
    EXPECT_FALSE(driver->GetConfigurableInitialSetting("mode", number));  // does not convert
    EXPECT_EQ(-1, number);
    // A numeric string converts to a long, "7" giving 7, whereas "fast" failed above and left the
    // -1 in place.
    EXPECT_TRUE(driver->GetConfigurableInitialSetting("count", number));
    EXPECT_EQ(7, number);
    // An absent name answers false and leaves the output as it was, so the VARIANT still holds 42
    // from the earlier lookup.
    EXPECT_FALSE(driver->GetConfigurableInitialSetting("absent", number));
    EXPECT_FALSE(driver->GetConfigurableInitialSetting("absent", copy));
    EXPECT_EQ(42, V_I4(&copy));
}

// GetModel answers empty until m_initialized is set, whereas get_InstrumentModel returns the field
// whatever the state.
TEST_F(DriverTest, ModelIsAnsweredOnlyWhileInitialised) {
    driver->m_model = "VTX20-A4";
    EXPECT_EQ("", driver->GetModel());
    EXPECT_EQ("VTX20-A4", Text(&CDriver::get_InstrumentModel, *driver));  // the field itself
    driver->m_initialized = true;
    EXPECT_EQ("VTX20-A4", driver->GetModel());
    EXPECT_TRUE(driver->IsSupportedModel());
}

// Only the exact model texts give channel names; a different case, a leading space or an empty
// model makes GetRepCapNames fail with E_FAIL, and the count is then 0.
TEST_F(DriverTest, ChannelNamesAndCountFollowTheModel) {
    const struct {
        const char* model;
        HRESULT namesResult;
        std::vector<std::string> names;
        LONG count;
    } cases[] = {
        {"VTX20-A2", S_OK, {"OutputChannel1", "OutputChannel2"}, 2},
        {"VTX20-A3", S_OK, {"OutputChannel1", "OutputChannel2", "OutputChannel3"}, 3},
        {"VTX20-A4", S_OK, {"OutputChannel1", "OutputChannel2", "OutputChannel3", "OutputChannel4"}, 4},
        {"vtx20-a4", E_FAIL, {}, 0},
        {" VTX20-A4", E_FAIL, {}, 0},
        {"", E_FAIL, {}, 0},
    };
    auto outputs = driver.Query<IIviDCPwrOutputs>();
    ASSERT_TRUE(outputs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        driver->m_model = c.model;
        // The flag is cleared on every pass so that get_Count first shows the not-initialised code
        // before answering the count.
        driver->m_initialized = false;
        std::vector<std::string> names;
        EXPECT_EQ(c.namesResult, driver->GetRepCapNames("QuorvelStroviOutputChannel", names));
        if (SUCCEEDED(c.namesResult)) {
            EXPECT_EQ(c.names, names);
        }
        LONG count = -1;
        EXPECT_EQ(HRESULT(0x8004701D), outputs->get_Count(&count));  // not initialised
        driver->m_initialized = true;
        EXPECT_EQ(S_OK, outputs->get_Count(&count));
        EXPECT_EQ(c.count, count);
    }
    // Another class name, or the right one in lower case, answers S_OK and leaves the vector as
    // given, so the class name must match exactly and the names are not cleared.
    std::vector<std::string> names{"kept"};
    EXPECT_EQ(S_OK, driver->GetRepCapNames("SomeOtherClass", names));
    EXPECT_EQ(std::vector<std::string>{"kept"}, names);
    EXPECT_EQ(S_OK, driver->GetRepCapNames("quorvelstrovioutputchannel", names));
    EXPECT_EQ(std::vector<std::string>{"kept"}, names);
}

// The table ends at a null entry, and here holds one class, whose instance-name list starts with
// an empty string instead of fixed names.
TEST_F(DriverTest, ClassTableHoldsTheOutputChannelsWithoutFixedNames) {
    const CRepCapClassInfo* const* table = driver->GetRepCapTable();
    ASSERT_NE(nullptr, table[0]);
    EXPECT_EQ(nullptr, table[1]);
    EXPECT_STREQ("QuorvelStroviOutputChannel", table[0]->className);
    EXPECT_STREQ("", table[0]->instanceNames()[0]);

    // The creator takes a module lock for the new channel, and the final Release gives it back, so
    // the lock count returns to its earlier value.
    const LONG locksBefore = g_quorvelStroviModule.GetLockCount();
    CNode* channel = table[0]->creator();
    ASSERT_NE(nullptr, channel);
    EXPECT_EQ(locksBefore + 1, g_quorvelStroviModule.GetLockCount());
    EXPECT_EQ(1u, channel->AddRef());  // made with no reference counted
    EXPECT_EQ("QuorvelStroviOutputChannel", channel->GetClassName());
    EXPECT_EQ(nullptr, channel->GetRepCapTable()[0]);
    EXPECT_FALSE(channel->IsInitialized());
    EXPECT_EQ(0u, channel->Release());
    EXPECT_EQ(locksBefore, g_quorvelStroviModule.GetLockCount());
}

// The stack answers the innermost pushed context, returns to the outer one after a pop, and throws
// HResultError with E_FAIL while nothing is pushed.
TEST_F(DriverTest, CallContextIsTheInnermostPushedAndRaisesWhenNoneExecutes) {
    const CCallContext outer(IID_IIviDriver, "IIviDriver", "Initialize");
    const CCallContext inner(IID_IIviDriverUtility, "IIviDriverUtility", "Reset");
    EXPECT_THROW(driver->GetCallContext(), atl::HResultError);
    driver->PushCallContext(&outer);
    driver->PushCallContext(&inner);
    EXPECT_EQ(&inner, driver->GetCallContext());
    driver->PopCallContext();
    EXPECT_EQ(&outer, driver->GetCallContext());
    driver->PopCallContext();
    try {
        driver->GetCallContext();
        ADD_FAILURE() << "no context executes";
    } catch (const atl::HResultError& error) {
        EXPECT_EQ(E_FAIL, error.Code());
    }
}

TEST_F(DriverTest, ErrorInformationOnlyForTheDriversInterfaces) {
    const IID* supported[] = {
        &IID_IProvideClassInfo,
        &IID_IProvideClassInfo2,
        &IID_IQuorvelStrovi,
        &IID_IIviDriver,
        &IID_IIviDriverOperation,
        &IID_IIviDriverIdentity,
        &IID_IIviComponentIdentity,
        &IID_IIviDriverUtility,
        &IID_IQuorvelStroviOutputs,
        &IID_IIviDCPwr,
        &IID_IIviDCPwrOutputs,
        &IID_IIviDCPwrTrigger,
        &IID_IQuorvelStroviOutputsTracking,
    };
    // Each of the driver's own interfaces answers S_OK.
    for (const IID* iid : supported) EXPECT_EQ(S_OK, driver->InterfaceSupportsErrorInfo(*iid));
    const IID system = {0x5C41BD0A, 0x8BCC, 0x49E7, {0xBF, 0x66, 0xB9, 0xB9, 0xC3, 0xA1, 0xF0, 0x07}};
    // This further interface id also answers S_OK.
    EXPECT_EQ(S_OK, driver->InterfaceSupportsErrorInfo(system));
    // The standard COM interfaces, and IIviDCPwrOutput (singular), answer S_FALSE.
    for (const IID* iid : {&IID_IUnknown, &IID_IDispatch, &IID_ISupportErrorInfo, &IID_IIviDCPwrOutput})
        EXPECT_EQ(S_FALSE, driver->InterfaceSupportsErrorInfo(*iid));
}

TEST(DriverClassTest, ClassIdIsTheDriverClass) {
    const CLSID expected = {0xDAA30B84, 0x1CCA, 0x43AB, {0xBD, 0x23, 0x77, 0xF5, 0x4B, 0x89, 0x48, 0xFF}};
    EXPECT_TRUE(IsEqualCLSID(expected, GetDriverClsid()));
}

}  // namespace
