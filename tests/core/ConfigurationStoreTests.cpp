// Loading the configuration at Initialize: defaults, the IVI Configuration Store (a driver
// session named by the resource name, or the driver's software module) and the option string,
// against the store stand-in registered in this process only, with its failures injected.
#include <gtest/gtest.h>
#include <windows.h>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include "ComBSTR.h"
#include "ComVariant.h"
#include "ConfigurationTestSupport.h"
#include "CoreTestSupport.h"
#include "QuorvelStroviLib.h"
#include "StoreContents.h"
#include "StoreRegistration.h"
#include "TestDriver.h"
#include "core/AnsiText.h"
#include "core/CallContext.h"

namespace {

using coretest::Entries;
using coretest::Flags;
using coretest::InitialFlags;
using iviconfig::CDataComponent;

// CannotRecover is the result expected when the name given is no session and the store lacks the
// driver's module. Injected is what the test store returns from any member a test passes to Fail.
constexpr HRESULT CannotRecover = static_cast<HRESULT>(0x80047000);
constexpr HRESULT Injected = static_cast<HRESULT>(0x8004A0FF);
// The description expected with CannotRecover. The two sentences are joined by "\r\n", and the
// comparison is exact.
constexpr char NoModuleText[] =
    "QuorvelStrovi: Unrecoverable failure.\r\nSoftware module could not be loaded from the IVI Configuration Store.";
// A file-level context, so that every load runs as if inside IIviDriver.Initialize. The fixture
// pushes its address, so it must outlive each test.
const CCallContext initializeContext(IID_IIviDriver, "IIviDriver", "Initialize");

// What the stand-in leaves as error information for a failure injected into a member.
std::string InjectedText(const wchar_t* member) {
    return "Failure injected for " + WideToAnsi(member) + ".";
}

// Wraps components in the structure "Configurable Initial Settings", which is where both modules
// and sessions keep the settings a load reads.
CDataComponent InitialSettings(std::vector<CDataComponent> settings) {
    return CDataComponent::Structure(L"Configurable Initial Settings", std::move(settings));
}

// A driver inside Initialize, left with settings of an earlier Initialize, and a store that tests
// fill and then make reachable.
class ConfigurationStoreTest : public ::testing::Test {
protected:
    // Each map gets an "old" entry so a test can see which maps a load empties. The
    // "Earlier!!Name" physical name survives every load, which shows physical names are added to,
    // not replaced.
    ConfigurationStoreTest() {
        // The push happens before any load and the pop in the destructor, so the context stays
        // balanced even when an ASSERT ends a test early.
        driver->PushCallContext(&initializeContext);
        driver->m_options.SetAt("old", "1");
        driver->m_settings.SetAt("old", atl::CComVariant());
        driver->m_virtualNames.SetAt("old", "1");
        driver->m_physicalToVirtualNames.SetAt("old", "1");
        driver->m_physicalNames.SetAt("Earlier!!Name", "Earlier");
        driver->m_logicalName = "old";
        // Initial values no load can give (InterchangeCheck is never on here), so that the tests
        // see whether the closing step copied the flags.
        driver->m_initialInterchangeCheck = true;
    }
    ~ConfigurationStoreTest() override { driver->PopCallContext(); }

    // Until this is called, loads find no store, as in the first two tests. Tests then swap
    // contents through *store rather than the pointer, so the registered store sees each change.
    void Register() { registration.emplace(store); }
    // Returns LoadConfiguration's result unchanged, so tests compare it directly with S_OK,
    // Injected, CannotRecover or a failure the store passed on.
    HRESULT Load(const wchar_t* resourceName, const wchar_t* optionString) {
        return driver->LoadConfiguration(atl::CComBSTR(resourceName), atl::CComBSTR(optionString));
    }

    // The driver's module, with settings of every type and physical names.
    iviconfig::CSoftwareModule& AddDriverModule() {
        // The module is named "qvstrovi", the name the session points at. A later test shows the
        // name is matched in any case.
        iviconfig::CSoftwareModule& module = store->modules.emplace_back();
        module.name = L"qvstrovi";
        // "Other" lies outside the settings structure and must not be read. " Greeting " is stored
        // trimmed and lowered as "greeting". "Nested" and "Api" have types the load skips, leaving
        // six settings.
        module.dataComponents = {
            CDataComponent::String(L"Other", L"ignored"),
            InitialSettings({
                CDataComponent::String(L" Greeting ", L"hello"),
                CDataComponent::Integer(L"Count", 7),
                CDataComponent::Real(L"Gain", 2.5),
                CDataComponent::Boolean(L"Enable", true),
                CDataComponent::Boolean(L"Quiet", false),
                CDataComponent::String(L"Model", L"VTX20-A2"),
                CDataComponent::Structure(L"Nested", {CDataComponent::String(L"Inner", L"x")}),
                CDataComponent::Other(L"Api", L"APIReference"),
            }),
        };
        // The first name is qualified with "!!". GetQualifiedPhysicalName gives it back from the
        // pair "OutputChannel" and "OutputChannel2".
        module.physicalNames = {{L"OutputChannel!!OutputChannel2", L"OutputChannel"}, {L"Plain", L"Thing"}};
        return module;
    }

    // A simulated session named "Bench" with a hardware asset, flags, DriverSetup, virtual names
    // and settings of its own, pointing at the driver's module.
    iviconfig::CDriverSession& AddSession() {
        iviconfig::CDriverSession& session = store->sessions.emplace_back();
        session.name = L"Bench";
        // The hardware asset's descriptor, which replaces the resource name as the driver's
        // resource descriptor when this session is loaded.
        session.ioResourceDescriptor = L"TCPIP0::10.0.0.5::5025::SOCKET";
        // Session flags: Cache 0, QueryInstrStatus 1, RangeCheck 0, RecordCoercions 1, Simulate 1,
        // with InterchangeCheck left off. With Simulate=false from the option string these read
        // "001010".
        session.cache = false;
        session.queryInstrStatus = true;
        session.rangeCheck = false;
        session.recordCoercions = true;
        session.simulate = true;
        // The model named here differs from the module's "VTX20-A2", so a test can tell which one
        // wins. TraceName sets the trace writer's name.
        session.driverSetup = L"Model=VTX20-A3, TraceName=bench";
        session.softwareModule = L"qvstrovi";
        // Each range is min, max, starting physical index. {1,3,0} gives Out1..Out3 on CH0..CH2.
        // "Aux" has no range and maps whole. For "Pair", {1,2,5} gives Pair1→P5 and Pair2→P6,
        // {9,9,0} gives Pair9→P0, and {4,3,0}, with min above max, gives nothing.
        session.virtualNames = {
            {L"Out", L"CH", {{1, 3, 0}}},
            {L"Aux", L"OutputChannel4", {}},
            {L"Pair", L"P", {{1, 2, 5}, {9, 9, 0}, {4, 3, 0}}},
        };
        // "model" is an Integer here, so it must not name the model. Only these two settings, not
        // the module's, should be loaded.
        session.dataComponents = {InitialSettings({
            CDataComponent::String(L"Label", L"bench"),
            CDataComponent::Integer(L"model", 5),
        })};
        return session;
    }

    // The apartment is declared first and so destroyed last, after the registration and the driver
    // have been released.
    coretest::ComApartment apartment;
    coretest::TestDriverObject driver;
    // Shared so the fixture and the registration hold the same contents. The last test counts
    // these owners.
    std::shared_ptr<iviconfig::CStoreContents> store = std::make_shared<iviconfig::CStoreContents>();
    // Optional, so each test chooses whether and when the store becomes reachable.
    std::optional<iviconfig::CStoreRegistration> registration;
};

TEST_F(ConfigurationStoreTest, WithoutAStoreOnlyDefaultsAndTheOptionStringApply) {
    // These values set before the load are overwritten. Cache returns to its default of 1, and
    // Simulate now comes from the option string: "101101" reads Cache, RangeCheck and Simulate
    // from defaults and options.
    driver->m_simulate = true;
    driver->m_cache = false;
    EXPECT_EQ(S_OK, Load(L"GPIB0::5::INSTR", L"Simulate=true, QueryInstrStatus=1"));
    EXPECT_EQ("", coretest::TakeErrorDescription());
    EXPECT_EQ("GPIB0::5::INSTR", driver->m_resourceDescriptor);
    EXPECT_EQ("", driver->m_logicalName);
    EXPECT_EQ("Simulate=true, QueryInstrStatus=1", driver->m_optionString);
    EXPECT_EQ("101101", Flags(*driver));
    EXPECT_EQ("101101", InitialFlags(*driver));
    EXPECT_EQ("VTX20-A4", driver->m_model);
    // Option keys are lowered while their values keep their text ("true", "1"). The "old" entry is
    // gone, so the options are replaced on each load.
    EXPECT_EQ("simulate=true,queryinstrstatus=1", Entries(driver->m_options));
    EXPECT_EQ(0u, driver->m_settings.GetCount());
    EXPECT_EQ("", Entries(driver->m_virtualNames));
    EXPECT_EQ("", Entries(driver->m_physicalToVirtualNames));
    EXPECT_EQ("Earlier!!Name=Earlier", Entries(driver->m_physicalNames));
}

TEST_F(ConfigurationStoreTest, ModelStartsAfreshAndIsTheDefaultOnlyWhenSimulatingWithoutOne) {
    EXPECT_EQ(S_OK, Load(L"GPIB0::5::INSTR", L""));
    EXPECT_EQ("", driver->m_model);
    // Neither a model named by an earlier load nor one an instrument gave decides the next load.
    EXPECT_EQ(S_OK, Load(L"GPIB0::5::INSTR", L"Simulate=1, DriverSetup=Model=VTX20-A3"));
    // The '=' inside the DriverSetup value is kept, and its Model item names the model of this
    // simulated load.
    EXPECT_EQ("VTX20-A3", driver->m_model);
    EXPECT_EQ(S_OK, Load(L"GPIB0::5::INSTR", L"Simulate=1"));
    EXPECT_EQ("VTX20-A4", driver->m_model);
    // A model set on the driver beforehand is cleared by a load that does not simulate.
    driver->m_model = "VTX20-A2";
    EXPECT_EQ(S_OK, Load(L"GPIB0::5::INSTR", L""));
    EXPECT_EQ("", driver->m_model);
}

// Each case makes opening the store fail at a different call, or points the process default
// location where the store is not. Every case must still succeed with no error information and use
// "Bench" as a plain resource descriptor.
TEST_F(ConfigurationStoreTest, StoreThatCannotBeOpenedIsSkippedWithoutTrace) {
    const struct {
        const wchar_t* member;
        const wchar_t* processDefaultLocation;
    } failures[] = {
        {L"IClassFactory.CreateInstance", L""},
        {L"IRunnableObject.Run", L""},
        {L"IConfigStore.ProcessDefaultLocation", L""},
        {L"IConfigStore.MasterLocation", L""},
        {L"IConfigStore.Deserialize", L""},
        {nullptr, L"D:\\elsewhere.xml"},  // a location the store is not at
    };
    Register();
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.member ? failure.member : failure.processDefaultLocation);
        *store = iviconfig::CStoreContents();
        // The contents are reset above each case, so one case's injected failure never carries
        // into the next.
        store->processDefaultLocation = failure.processDefaultLocation;
        if (failure.member) store->Fail(failure.member, Injected);
        // Cleared so that "VTX20-A4" in each case can only come from this load's default for
        // simulation.
        driver->m_model.clear();
        EXPECT_EQ(S_OK, Load(L"Bench", L"Simulate=true"));
        EXPECT_EQ("", coretest::TakeErrorDescription());
        EXPECT_EQ("Bench", driver->m_resourceDescriptor);
        EXPECT_EQ("", driver->m_logicalName);
        // "100101" is the defaults plus Simulate from the option string, copied into the initial
        // flags.
        EXPECT_EQ("100101", InitialFlags(*driver));
        EXPECT_EQ("VTX20-A4", driver->m_model);
        // The session lookup is never reached once the store cannot be opened.
        EXPECT_FALSE(store->WasCalled(L"IConfigStore.GetDriverSession"));
    }
}

// With an empty process default location the first load reads the master location. The second load
// sets the process default, and the call prefix then contains no MasterLocation call.
TEST_F(ConfigurationStoreTest, StoreIsLoadedFromTheProcessDefaultLocationElseTheMaster) {
    AddDriverModule();
    Register();
    EXPECT_EQ(S_OK, Load(L"GPIB0::5::INSTR", L""));
    EXPECT_TRUE(store->WasCalled(L"IConfigStore.MasterLocation"));

    const std::vector<std::wstring> expected = {
        L"IClassFactory.CreateInstance", L"IRunnableObject.Run", L"IConfigStore.ProcessDefaultLocation",
        L"IConfigStore.Deserialize", L"IConfigStore.GetDriverSession", L"IConfigStore.SoftwareModules",
        L"IConfigSoftwareModules.Item",
    };
    // Copied by value before the reset, since a reference into modules would die with the old
    // contents.
    const iviconfig::CSoftwareModule module = store->modules.front();
    *store = iviconfig::CStoreContents();
    store->modules = {module};
    store->processDefaultLocation = store->location;
    store->masterLocation = L"D:\\not here.xml";
    EXPECT_EQ(S_OK, Load(L"GPIB0::5::INSTR", L""));
    // Asserted first so that the prefix comparison below never reads past the end of the recorded
    // calls.
    ASSERT_LE(expected.size(), store->Calls().size());
    // GetDriverSession is asked even for "GPIB0::5::INSTR". When it finds nothing, the module is
    // found through SoftwareModules and Item.
    EXPECT_EQ(expected, std::vector<std::wstring>(store->Calls().begin(), store->Calls().begin() + expected.size()));
}

TEST_F(ConfigurationStoreTest, StoreWithoutTheDriversModuleFailsNamesThatAreNoSession) {
    const struct {
        const wchar_t* failingMember;
        bool hasModule;
    } cases[] = {
        {nullptr, false},
        {L"IConfigStore.SoftwareModules", true},
        {L"IConfigSoftwareModules.Item", true},
    };
    Register();
    // Each case leaves the driver without its module, because the session names none or the module
    // list or item lookup fails. "GPIB0::5::INSTR" is no session, so CannotRecover and
    // NoModuleText come back instead of the injected text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failingMember ? c.failingMember : L"no module");
        *store = iviconfig::CStoreContents();
        // The session exists in every case, but the resource name does not name it, so only the
        // driver's own module could configure this load.
        AddSession().softwareModule = c.hasModule ? L"qvstrovi" : L"";
        if (c.hasModule) AddDriverModule();
        if (c.failingMember) store->Fail(c.failingMember, Injected);
        driver->m_model.clear();
        EXPECT_EQ(CannotRecover, Load(L"GPIB0::5::INSTR", L"Simulate=true"));
        EXPECT_EQ(NoModuleText, coretest::TakeErrorDescription());
        // The option string is not applied; the closing step runs.
        EXPECT_EQ("100100", Flags(*driver));
        EXPECT_EQ("100100", InitialFlags(*driver));
        EXPECT_EQ("", Entries(driver->m_options));
        // The given resource name stays as the descriptor even though the load failed.
        EXPECT_EQ("GPIB0::5::INSTR", driver->m_resourceDescriptor);
        // The session's own name still finds it.
        EXPECT_EQ(S_OK, Load(L"Bench", L""));
    }
}

// Module settings are stored by type: String as VT_BSTR, Integer as VT_I4, Real as VT_R8, and
// Boolean as VT_I2. Names are looked up in any case.
TEST_F(ConfigurationStoreTest, ModuleGivesItsSettingsOfEveryTypeAndItsPhysicalNames) {
    AddDriverModule();
    Register();
    EXPECT_EQ(S_OK, Load(L"GPIB0::5::INSTR", L"Simulate=true"));
    EXPECT_EQ("", coretest::TakeErrorDescription());
    EXPECT_EQ("GPIB0::5::INSTR", driver->m_resourceDescriptor);
    EXPECT_EQ("VTX20-A2", driver->m_model);  // the String setting "model"
    EXPECT_EQ("100101", Flags(*driver));

    std::string text;
    EXPECT_TRUE(driver->GetConfigurableInitialSetting("GREETING", text));
    EXPECT_EQ("hello", text);
    long count = 0;
    EXPECT_TRUE(driver->GetConfigurableInitialSetting("count", count));
    EXPECT_EQ(7, count);
    // Asking for a setting as the wrong type, here an Integer as text, yields false.
    EXPECT_FALSE(driver->GetConfigurableInitialSetting("count", text));
    double gain = 0;
    EXPECT_TRUE(driver->GetConfigurableInitialSetting("Gain", gain));
    EXPECT_EQ(2.5, gain);
    bool enable = false;
    EXPECT_TRUE(driver->GetConfigurableInitialSetting("Enable", enable));
    EXPECT_TRUE(enable);
    bool quiet = true;
    EXPECT_TRUE(driver->GetConfigurableInitialSetting("Quiet", quiet));
    EXPECT_FALSE(quiet);
    const struct {
        const char* name;
        VARTYPE type;
    } stored[] = {{"greeting", VT_BSTR}, {"count", VT_I4}, {"gain", VT_R8}, {"enable", VT_I2}, {"model", VT_BSTR}};
    for (const auto& s : stored) {
        SCOPED_TRACE(s.name);
        const atl::CComVariant* setting = driver->m_settings.Find(s.name);
        ASSERT_NE(nullptr, setting);
        EXPECT_EQ(s.type, V_VT(setting));
    }
    // Booleans are stored as VARIANT_BOOL, so true reads as VARIANT_TRUE (-1) rather than 1.
    EXPECT_EQ(VARIANT_TRUE, V_I2(driver->m_settings.Find("enable")));
    // Nested structures and other types are skipped; so is everything outside the settings.
    EXPECT_EQ(6u, driver->m_settings.GetCount());
    EXPECT_EQ(nullptr, driver->m_settings.Find("inner"));
    EXPECT_EQ(nullptr, driver->m_settings.Find("api"));
    EXPECT_EQ(nullptr, driver->m_settings.Find("other"));

    // The module's physical names join the fixture's earlier entry rather than replacing it.
    EXPECT_EQ("Earlier!!Name=Earlier,Plain=Thing,OutputChannel!!OutputChannel2=OutputChannel",
              Entries(driver->m_physicalNames));
    EXPECT_EQ("OutputChannel!!OutputChannel2", driver->GetQualifiedPhysicalName("OutputChannel", "OutputChannel2"));
}

TEST_F(ConfigurationStoreTest, SettingsTypesAreReadInAnyCaseAndOnlyAStringNamesTheModel) {
    iviconfig::CSoftwareModule& module = store->modules.emplace_back();
    // The uppercase module name still matches "qvstrovi", and the type text "iNtEgEr" is still
    // read as Integer.
    module.name = L"QVSTROVI";
    CDataComponent lowerType = CDataComponent::Integer(L"Level", 3);
    lowerType.type = L"iNtEgEr";
    module.dataComponents = {InitialSettings({lowerType, CDataComponent::Integer(L"Model", 4)})};
    Register();
    EXPECT_EQ(S_OK, Load(L"GPIB0::5::INSTR", L""));
    long level = 0;
    EXPECT_TRUE(driver->GetConfigurableInitialSetting("level", level));
    EXPECT_EQ(3, level);
    // An Integer setting named "Model" leaves the model empty.
    EXPECT_EQ("", driver->m_model);
}

// Whether the settings structure is absent, is not a structure, or fails at listing, item lookup
// or its own contents, the load succeeds. It has no error information and no settings, yet still
// applies Cache=false (flags "000100") and the physical names.
TEST_F(ConfigurationStoreTest, MissingSettingsStructureIsNoFailure) {
    const struct {
        const char* name;
        std::vector<CDataComponent> components;
        const wchar_t* failingMember;
    } cases[] = {
        {"no components", {}, nullptr},
        {"not a structure", {CDataComponent::String(L"Configurable Initial Settings", L"x")}, nullptr},
        {"components fail", {InitialSettings({CDataComponent::Integer(L"n", 1)})},
         L"IConfigSoftwareModule.DataComponents"},
        {"item fails", {InitialSettings({CDataComponent::Integer(L"n", 1)})}, L"IConfigDataComponents.Item"},
        {"structure fails", {InitialSettings({CDataComponent::Integer(L"n", 1)})},
         L"IConfigStructure.DataComponents"},
    };
    Register();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *store = iviconfig::CStoreContents();
        iviconfig::CSoftwareModule& module = store->modules.emplace_back();
        module.name = L"qvstrovi";
        module.dataComponents = c.components;
        module.physicalNames = {{L"A!!B", L"A"}};
        if (c.failingMember) store->Fail(c.failingMember, Injected);
        EXPECT_EQ(S_OK, Load(L"GPIB0::5::INSTR", L"Cache=false"));
        EXPECT_EQ("", coretest::TakeErrorDescription());
        EXPECT_EQ(0u, driver->m_settings.GetCount());
        EXPECT_EQ("000100", Flags(*driver));
        EXPECT_NE(nullptr, driver->m_physicalNames.Find("A!!B"));
    }
}

TEST_F(ConfigurationStoreTest, FailingSettingsEndTheLoadingBeforeTheOptionString) {
    // The component claims the String type but lacks the matching value interface, so the load is
    // expected to end with E_POINTER.
    CDataComponent lacking = CDataComponent::Other(L"Broken", L"String");
    CDataComponent refusing = CDataComponent::Real(L"Refusing", 1.0);
    // The value interface query fails with E_ACCESSDENIED, and the load must return that result
    // unchanged.
    refusing.queryFailure = E_ACCESSDENIED;
    const struct {
        const char* name;
        CDataComponent component;
        const wchar_t* failingMember;
        HRESULT result;
    } cases[] = {
        {"component without its value interface", lacking, nullptr, E_POINTER},
        {"value interface refused", refusing, nullptr, E_ACCESSDENIED},
        {"count", CDataComponent::Integer(L"n", 1), L"IConfigDataComponents.Count", Injected},
        {"name", CDataComponent::Integer(L"n", 1), L"IConfigDataComponent.Name", Injected},
        {"type", CDataComponent::Integer(L"n", 1), L"IConfigDataComponent.Type", Injected},
        {"boolean", CDataComponent::Boolean(L"n", true), L"IConfigBoolean.Value", Injected},
        {"real", CDataComponent::Real(L"n", 1.0), L"IConfigReal.Value", Injected},
        {"integer", CDataComponent::Integer(L"n", 1), L"IConfigInteger.Value", Injected},
        {"string", CDataComponent::String(L"n", L"x"), L"IConfigString.Value", Injected},
    };
    Register();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *store = iviconfig::CStoreContents();
        iviconfig::CSoftwareModule& module = store->modules.emplace_back();
        module.name = L"qvstrovi";
        // A good setting comes before the failing one, so the walk has begun before it stops.
        module.dataComponents = {InitialSettings({CDataComponent::Integer(L"First", 1), c.component})};
        // The lookup of the settings by name reads no count; the walk does.
        if (c.failingMember) store->Fail(c.failingMember, Injected);
        driver->m_model.clear();
        // Reset each case. InterchangeCheck is never on, so an initial value of 0 afterwards
        // proves the closing step copied the flags this time.
        driver->m_initialInterchangeCheck = true;
        EXPECT_EQ(c.result, Load(L"GPIB0::5::INSTR", L"Simulate=true"));
        // The store's own error information, none of the driver's.
        EXPECT_EQ(c.failingMember ? InjectedText(c.failingMember) : "", coretest::TakeErrorDescription());
        // "100100" shows Simulate=true from the option string was never applied, because the load
        // ended before it.
        EXPECT_EQ("100100", Flags(*driver));
        EXPECT_EQ("100100", InitialFlags(*driver));
    }
}

// The session is found by "bench" although it is stored as "Bench". The logical name keeps the
// caller's spelling, while the descriptor, flags, DriverSetup and settings come from the session.
TEST_F(ConfigurationStoreTest, SessionGivesAssetFlagsDriverSetupNamesAndItsOwnSettings) {
    AddSession();
    AddDriverModule();
    Register();
    EXPECT_EQ(S_OK, Load(L"bench", L"Simulate=false"));
    EXPECT_EQ("", coretest::TakeErrorDescription());
    EXPECT_EQ("bench", driver->m_logicalName);
    EXPECT_EQ("TCPIP0::10.0.0.5::5025::SOCKET", driver->m_resourceDescriptor);
    EXPECT_EQ("001010", Flags(*driver));  // the session's, then Simulate from the option string
    EXPECT_EQ("001010", InitialFlags(*driver));
    EXPECT_EQ("VTX20-A3", driver->m_model);  // the Integer setting "model" changes nothing
    EXPECT_EQ("Model=VTX20-A3, TraceName=bench", driver->m_driverSetup);
    // DriverSetup item keys are lowered and their values kept, listed in the map's walk order.
    EXPECT_EQ("tracename=bench,model=VTX20-A3", Entries(driver->m_driverSetupItems));
    EXPECT_EQ("bench", driver->GetTraceWriter()->GetTraceName());
    EXPECT_EQ("simulate=false", Entries(driver->m_options));

    // The session's settings, not the module's.
    std::string label;
    EXPECT_TRUE(driver->GetConfigurableInitialSetting("label", label));
    EXPECT_EQ("bench", label);
    EXPECT_EQ(2u, driver->m_settings.GetCount());
    // The session's module is reached through the session itself, never by listing the store's
    // modules.
    EXPECT_FALSE(store->WasCalled(L"IConfigStore.SoftwareModules"));

    // Ranges expand to numbered names; a name with ranges is not entered itself.
    const struct {
        const char* virtualName;
        const char* physicalName;
    } names[] = {
        {"Out1", "CH0"}, {"Out2", "CH1"}, {"Out3", "CH2"}, {"aux", "OutputChannel4"},
        {"Pair1", "P5"}, {"Pair2", "P6"}, {"Pair9", "P0"},
    };
    // Lookup by virtual name ignores case ("aux" finds "Aux"). The reverse map gives back the name
    // as the session spelled it, or as built from a range.
    for (const auto& n : names) {
        SCOPED_TRACE(n.virtualName);
        EXPECT_EQ(n.physicalName, driver->GetPhysicalName(n.virtualName));
        EXPECT_EQ(n.virtualName[0] == 'a' ? "Aux" : n.virtualName, driver->GetVirtualName(n.physicalName));
    }
    // A name with ranges is not entered itself, and the empty {4,3,0} range adds no "Pair4".
    EXPECT_EQ(nullptr, driver->m_virtualNames.Find("out"));
    EXPECT_EQ(nullptr, driver->m_virtualNames.Find("pair4"));
    // Seven entries: three from Out, one for Aux, three from Pair.
    EXPECT_EQ(7u, driver->m_virtualNames.GetCount());
    // The reverse map is keyed by the lowered physical name.
    EXPECT_EQ("Out1", *driver->m_physicalToVirtualNames.Find("ch0"));

    // The session's module gives the physical names.
    EXPECT_NE(nullptr, driver->m_physicalNames.Find("OutputChannel!!OutputChannel2"));
}

TEST_F(ConfigurationStoreTest, SimulatedSessionTakesTheModelOfItsDriverSetup) {
    iviconfig::CDriverSession& session = AddSession();
    session.dataComponents.clear();
    // Without a hardware asset descriptor, the resource descriptor becomes empty rather than
    // falling back to "Bench".
    session.ioResourceDescriptor.reset();
    session.softwareModule.clear();
    session.virtualNames.clear();
    session.driverSetup = L"Model=VTX20-A2";
    Register();
    EXPECT_EQ(S_OK, Load(L"Bench", L""));
    EXPECT_EQ("", driver->m_resourceDescriptor);
    EXPECT_TRUE(driver->m_simulate);
    EXPECT_EQ("VTX20-A2", driver->m_model);
    // Simulate=false from the option string overrides the session's Simulate in both the current
    // and initial flags.
    EXPECT_EQ(S_OK, Load(L"Bench", L"Simulate=false"));
    EXPECT_FALSE(driver->m_simulate);
    EXPECT_FALSE(driver->m_initialSimulate);

    // The reference into sessions is still valid because the contents were not reset. Emptying
    // DriverSetup leaves a simulated load with only the default model.
    session.driverSetup.clear();
    driver->m_model.clear();
    EXPECT_EQ(S_OK, Load(L"Bench", L""));
    EXPECT_EQ("VTX20-A4", driver->m_model);
}

TEST_F(ConfigurationStoreTest, FailingSessionReadsEndTheLoadingWithTheirResult) {
    const struct {
        const wchar_t* member;
        HRESULT result;
        bool closingStep;
    } cases[] = {
        {L"IConfigDriverSession.VirtualNames", Injected, true},
        {L"IConfigVirtualNames.Count", Injected, true},
        {L"IConfigVirtualNames.Item", Injected, true},
        {L"IConfigVirtualName.Name", Injected, true},
        {L"IConfigVirtualName.MapTo", Injected, true},
        {L"IConfigVirtualName.VirtualRanges", Injected, true},
        {L"IConfigVirtualRanges.Count", Injected, true},
        {L"IConfigVirtualRanges.Item", Injected, true},
        {L"IConfigVirtualRange.Min", Injected, true},
        {L"IConfigVirtualRange.Max", Injected, true},
        {L"IConfigVirtualRange.StartingPhysicalIndex", Injected, true},
        {L"IConfigDriverSession.HardwareAsset", Injected, true},
        {L"IConfigHardwareAsset.IoResourceDescriptor", Injected, true},
        {L"IConfigDriverSession.Cache", Injected, true},
        {L"IConfigDriverSession.InterchangeCheck", Injected, true},
        {L"IConfigDriverSession.QueryInstrStatus", Injected, true},
        {L"IConfigDriverSession.RangeCheck", Injected, true},
        {L"IConfigDriverSession.RecordCoercions", Injected, true},
        {L"IConfigDriverSession.Simulate", Injected, true},
        {L"IConfigDriverSession.DriverSetup", Injected, true},
        {L"IConfigSoftwareModule.PhysicalNames", Injected, true},
        {L"IConfigPhysicalNames.Count", Injected, true},
        {L"IConfigPhysicalNames.Item", Injected, true},
        {L"IConfigPhysicalName.Name", Injected, true},
        {L"IConfigPhysicalName.RepCapName", Injected, true},
        // A failed lookup of the session's module also skips the closing step.
        {L"IConfigDriverSession.SoftwareModule", Injected, false},
        // Without its settings the session still loads.
        {L"IConfigDriverSession.DataComponents", S_OK, true},
    };
    Register();
    // Each case fails one read of the session or its module. The load returns the store's result
    // with the store's text, except for DataComponents, whose failure the load absorbs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        *store = iviconfig::CStoreContents();
        AddSession();
        AddDriverModule();
        store->Fail(c.member, Injected);
        // The session never turns InterchangeCheck on, so this preset value makes initial and
        // current flags differ unless the closing step copies them.
        driver->m_initialInterchangeCheck = true;
        EXPECT_EQ(c.result, Load(L"Bench", L""));
        EXPECT_EQ(FAILED(c.result) ? InjectedText(c.member) : "", coretest::TakeErrorDescription());
        EXPECT_EQ(c.closingStep, InitialFlags(*driver) == Flags(*driver)) << InitialFlags(*driver);
        // The logical name is set in every case before any failing read.
        EXPECT_EQ("Bench", driver->m_logicalName);
    }
}

TEST_F(ConfigurationStoreTest, RangesReachingTheLongLimitEnd) {
    iviconfig::CDriverSession& session = AddSession();
    // Top: LONG_MAX-2..LONG_MAX from LONG_MAX gives Top2147483645..Top2147483647 on
    // T2147483647..T2147483649, so the physical index passes the long limit without wrapping.
    // Bottom gives two names from LONG_MIN. Empty, with min above max, gives none, for five in
    // all.
    session.virtualNames = {{L"Top", L"T", {{LONG_MAX - 2, LONG_MAX, LONG_MAX}}},
                            {L"Bottom", L"B", {{LONG_MIN, LONG_MIN + 1, LONG_MIN}}},
                            {L"Empty", L"E", {{LONG_MAX, LONG_MIN, 0}}}};
    AddDriverModule();
    Register();
    EXPECT_EQ(S_OK, Load(L"Bench", L""));
    EXPECT_EQ(5u, driver->m_virtualNames.GetCount());
    // The last Top name maps to index LONG_MAX + 2, written in full.
    EXPECT_EQ("T2147483649", driver->GetPhysicalName("Top2147483647"));
    EXPECT_EQ("T2147483647", driver->GetPhysicalName("top2147483645"));
    EXPECT_EQ("Bottom-2147483647", driver->GetVirtualName("B-2147483647"));
}

TEST_F(ConfigurationStoreTest, TraceRequestedByTheStoreIsTakenBackByTheOptionString) {
    AddSession().driverSetup = L"Trace=true";
    AddDriverModule();
    Register();
    // The option string's DriverSetup is applied after the session's, so its Trace=false takes
    // back the session's Trace=true.
    EXPECT_EQ(S_OK, Load(L"Bench", L"DriverSetup=Trace=false"));
    EXPECT_EQ("", coretest::TakeErrorDescription());
    EXPECT_FALSE(driver->GetTraceWriter()->IsTraceRequested());
    EXPECT_EQ(S_OK, Load(L"Bench", L""));
    EXPECT_TRUE(driver->GetTraceWriter()->IsTraceRequested());
    // The request survives into the next load, whose DriverSetup does not name it.
    store->sessions.front().driverSetup.clear();
    EXPECT_EQ(S_OK, Load(L"Bench", L""));
    EXPECT_TRUE(driver->GetTraceWriter()->IsTraceRequested());
    // Without a session, only the option string's Trace=false decides, and the earlier request
    // ends.
    EXPECT_EQ(S_OK, Load(L"GPIB0::5::INSTR", L"DriverSetup=Trace=false"));
    EXPECT_FALSE(driver->GetTraceWriter()->IsTraceRequested());
}

TEST_F(ConfigurationStoreTest, StoreGoesWithTheCall) {
    AddSession();
    AddDriverModule();
    Register();
    // After Load returns, only two owners remain, so nothing the load opened still holds the
    // contents.
    EXPECT_EQ(S_OK, Load(L"Bench", L""));
    // Only the fixture and the registered class factory still hold the contents.
    EXPECT_EQ(2, store.use_count());
}

}  // namespace
