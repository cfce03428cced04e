// Repeated-capability nodes: the output channels a driver hands out by name and by index, what
// they forward to the driver while attached and what they answer once detached, their path
// names and their COM identity.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "CoreTestSupport.h"
#include "QuorvelStroviLib.h"
#include "TestDriver.h"
#include "core/CallContext.h"
#include "core/RepCap.h"

namespace {

using coretest::TestDriverObject;

// A driver with its channels attached, inside a member of IIviDCPwrOutputs.
class RepCapTest : public ::testing::Test {
protected:
    // The flag is set before attaching, and the call context is pushed last. Each test therefore
    // runs as if inside a member of the outputs collection. TearDown pops exactly one context, so
    // each test must push exactly one, through Attach or by hand.
    void Attach(std::vector<std::string> names) {
        driver->m_initialized = true;
        driver->AttachChannels(names);
        driver->PushCallContext(&context);
    }
    void TearDown() override {
        // Detaching first drops the channels' root and parent links, which hold references on the
        // driver, as the reference-count test shows.
        driver->DetachChannels();
        driver->PopCallContext();
    }

    // The channel that answers a name, as its index; -1 with the failure when none does.
    int ItemIndex(const wchar_t* name, HRESULT& hr) {
        atl::CComPtr<IIviDCPwrOutput> item;
        hr = driver->GetRepCapItem(atl::CComBSTR(name), &item);
        if (FAILED(hr)) return -1;
        // Channels are matched by COM identity: the IUnknown of the returned item is compared with
        // the IUnknown of each attached channel, because the interface pointers themselves differ.
        atl::CComPtr<IUnknown> identity;
        item->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
        // Channel answers null past the last child, which ends the search.
        for (std::size_t index = 0; CRepCap* channel = driver->Channel(index); ++index) {
            atl::CComPtr<IUnknown> candidate;
            channel->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&candidate));
            if (candidate.Get() == identity.Get()) return static_cast<int>(index);
        }
        // -2 marks a lookup that succeeded but returned an object that is none of the attached
        // channels, which keeps it apart from -1 for a failed lookup.
        return -2;
    }

    coretest::ComApartment apartment;
    TestDriverObject driver;
    CCallContext context{IID_IIviDCPwrOutputs, "IIviDCPwrOutputs", "get_Name"};
};

TEST_F(RepCapTest, NamesFindChannelsTrimmedInAnyCaseAndThroughVirtualNames) {
    Attach({"OutputChannel1", "OutputChannel2", "OutputChannel3", "OutputChannel4"});
    // The second virtual name maps to a name with an "Outputs!!" prefix, and the cases below
    // expect " aux " to reach index 2 through it.
    driver->m_virtualNames.SetAt("dut supply", "OutputChannel1");
    driver->m_virtualNames.SetAt("aux", "Outputs!!OutputChannel3");
    const struct {
        const wchar_t* name;
        int index;
    } cases[] = {
        {L"OutputChannel2", 1}, {L"outputchannel2", 1}, {L"OUTPUTCHANNEL2", 1}, {L"  OutputChannel2\t ", 1},
        {L"DUT Supply", 0},     {L" aux ", 2},          {L"OutputChannel4", 3},
    };
    // The expected indexes are zero-based positions in the Attach list. "DUT Supply" differs in
    // case from the virtual name and still reaches OutputChannel1, index 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        HRESULT hr = S_OK;
        EXPECT_EQ(c.index, ItemIndex(c.name, hr));
        EXPECT_EQ(S_OK, hr);
    }
}

TEST_F(RepCapTest, UnknownOrEmptyNamesAmongSeveralChannelsAreReported) {
    Attach({"OutputChannel1", "OutputChannel2"});
    // With two channels, an empty or blank name selects nothing. "dut supply" fails because this
    // test sets no virtual names.
    for (const wchar_t* name : {L"", L"   ", L"OutputChannel3", L"OutputChannel", L"dut supply"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        HRESULT hr = S_OK;
        EXPECT_EQ(-1, ItemIndex(name, hr));
        EXPECT_EQ(HRESULT(0x80047067), hr);
        // The error's interface matches the IID of the context pushed in Attach.
        EXPECT_TRUE(IsEqualGUID(IID_IIviDCPwrOutputs, coretest::PeekErrorInterface()));
        EXPECT_EQ("QuorvelStrovi: Unknown physical repeated capability selector.", coretest::TakeErrorDescription());
    }
}

TEST_F(RepCapTest, EmptyNameFindsTheOnlyChannel) {
    Attach({"OutputChannel1"});
    // With exactly one channel, an empty or white-space-only name selects it; here the item is
    // requested through the driver-specific interface.
    for (const wchar_t* name : {L"", L" \t", L"OutputChannel1"}) {
        atl::CComPtr<IQuorvelStroviOutputChannel> item;
        EXPECT_EQ(S_OK, driver->GetRepCapItem(atl::CComBSTR(name), &item));
        EXPECT_TRUE(item);
    }
    HRESULT hr = S_OK;
    EXPECT_EQ(-1, ItemIndex(L"OutputChannel2", hr));
    EXPECT_EQ(HRESULT(0x80047067), hr);
}

TEST_F(RepCapTest, ItemLookupWithoutChannelsOrOutputFailsWithoutErrorInformation) {
    // No Attach here, so the context is pushed by hand to balance TearDown's pop.
    driver->PushCallContext(&context);
    atl::CComPtr<IIviDCPwrOutput> item;
    // Without attached channels, the lookup answers E_UNEXPECTED and a null out pointer answers
    // E_POINTER; none of these calls leaves an error description.
    EXPECT_EQ(E_UNEXPECTED, driver->GetRepCapItem(atl::CComBSTR(L"OutputChannel1"), &item));
    EXPECT_EQ(E_POINTER, driver->GetRepCapItem<IIviDCPwrOutput>(atl::CComBSTR(L"OutputChannel1"), nullptr));
    BSTR name = nullptr;
    EXPECT_EQ(E_UNEXPECTED, driver->GetRepCapItemName(1, &name));
    EXPECT_EQ(E_POINTER, driver->GetRepCapItemName(1, nullptr));
    EXPECT_EQ("", coretest::TakeErrorDescription());
}

TEST_F(RepCapTest, IndexNamesAChannelQualifiedByTheConfigurationStore) {
    Attach({"OutputChannel1", "OutputChannel2", "OutputChannel3"});
    // The physical-name map has the qualified name as its key. Asking by index returns that key
    // for OutputChannel2, while the other two names come back plain.
    driver->m_physicalNames.SetAt("OutputChannel!!OutputChannel2", "OutputChannel2");
    const char* expected[] = {"OutputChannel1", "OutputChannel!!OutputChannel2", "OutputChannel3"};
    // GetRepCapItemName counts from one: index 1 names the first attached channel.
    for (long index = 1; index <= 3; ++index) {
        atl::CComBSTR name;
        EXPECT_EQ(S_OK, driver->GetRepCapItemName(index, &name));
        EXPECT_EQ(expected[index - 1], coretest::Narrow(name));
    }
}

TEST_F(RepCapTest, QualifiedNameHandedOutByIndexFindsItsChannelAgain) {
    Attach({"OutputChannel1", "OutputChannel2", "OutputChannel3"});
    // Here the mapped value is "OutputChannel", not the channel's own name. Index 2 still yields
    // the qualified key, and that key then finds the channel at zero-based index 1.
    driver->m_physicalNames.SetAt("OutputChannel!!OutputChannel2", "OutputChannel");
    atl::CComBSTR name;
    ASSERT_EQ(S_OK, driver->GetRepCapItemName(2, &name));
    EXPECT_EQ("OutputChannel!!OutputChannel2", coretest::Narrow(name));
    HRESULT hr = E_FAIL;
    EXPECT_EQ(1, ItemIndex(name, hr));
    EXPECT_EQ(S_OK, hr);
}

TEST_F(RepCapTest, IndexOutsideTheChannelsIsAnInvalidValue) {
    Attach({"OutputChannel1", "OutputChannel2", "OutputChannel3"});
    // 0 and -1 lie below the one-based range, 4 is one past three channels, and 0x7FFFFFFF is the
    // largest long. Each leaves the BSTR null and reports the index in decimal, as std::to_string
    // prints it.
    for (long index : {0L, -1L, 4L, 0x7FFFFFFFL}) {
        SCOPED_TRACE(index);
        atl::CComBSTR name;
        EXPECT_EQ(HRESULT(0x80047010), driver->GetRepCapItemName(index, &name));
        EXPECT_EQ(nullptr, name.Get());
        EXPECT_EQ(
            "QuorvelStrovi: Invalid value '" + std::to_string(index) + "' for method 'get_Name', parameter 'Index'.",
            coretest::TakeErrorDescription());
    }
}

TEST_F(RepCapTest, AttachedChannelForwardsToTheDriver) {
    Attach({"OutputChannel1", "OutputChannel2"});
    driver->m_model = "VTX20-A2";
    driver->m_simulate = true;
    driver->m_cache = true;
    driver->m_rangeCheck = true;
    driver->m_queryInstrumentStatus = true;
    driver->m_options.SetAt("cache", "true");
    // The virtual-name map is keyed by the lower-case physical name.
    driver->m_physicalToVirtualNames.SetAt("outputchannel2", "Out2");
    driver->m_settings.SetAt("limit", atl::CComVariant());
    // Index 1 is the second channel, so GetIndex and GetInstanceName below give 1 and
    // "OutputChannel2".
    CRepCap& channel = *driver->Channel(1);

    EXPECT_TRUE(channel.IsInitialized());
    EXPECT_EQ(static_cast<CNode*>(&*driver), channel.GetRoot());
    EXPECT_EQ("VTX20-A2", channel.GetModel());
    EXPECT_TRUE(channel.InstrumentIsModel("VTX20-A2"));
    EXPECT_TRUE(channel.IsSimulating());
    EXPECT_TRUE(channel.IsCacheEnabled());
    EXPECT_TRUE(channel.IsRangeCheckEnabled());
    EXPECT_TRUE(channel.IsQueryInstrumentStatusEnabled());
    // Interchange check was never set on the driver, so the channel reads it as false.
    EXPECT_FALSE(channel.IsInterchangeCheckEnabled());
    EXPECT_EQ("true", channel.GetInitOption("Cache"));
    EXPECT_EQ(driver->GetVirtualName("OutputChannel2"), channel.GetVirtualName("OutputChannel2"));
    EXPECT_EQ("Out2", channel.GetVirtualName("OutputChannel2"));
    // The channel hands back the same context object that Attach pushed.
    EXPECT_EQ(&context, channel.GetCallContext());
    EXPECT_EQ(driver->GetCoercionRecords(), channel.GetCoercionRecords());
    EXPECT_EQ(driver->GetErrorReporter(), channel.GetErrorReporter());
    VARIANT value;
    ::VariantInit(&value);
    // The setting holds an empty VARIANT; its presence alone makes the read return true.
    EXPECT_TRUE(channel.GetConfigurableInitialSetting("limit", value));
    EXPECT_EQ(1, channel.GetIndex());
    EXPECT_EQ("OutputChannel2", channel.GetInstanceName());
}

TEST_F(RepCapTest, DetachedChannelAnswersNeutrallyWithoutReachingTheDriver) {
    Attach({"OutputChannel1"});
    driver->m_model = "VTX20-A4";
    driver->m_simulate = true;
    driver->m_cache = true;
    driver->m_rangeCheck = true;
    driver->m_options.SetAt("cache", "true");
    driver->m_settings.SetAt("limit", atl::CComVariant());
    atl::CComPtr<IUnknown> held;  // the caller keeps the channel after Close
    CRepCap& channel = *driver->Channel(0);
    // The held IUnknown keeps the channel alive after DetachChannels, as a caller's reference
    // would after Close, so the CRepCap reference stays valid below.
    channel.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&held));
    driver->DetachChannels();

    EXPECT_FALSE(channel.IsInitialized());
    EXPECT_EQ(nullptr, channel.GetRoot());
    EXPECT_EQ("", channel.GetModel());
    EXPECT_EQ("", channel.GetResourceDescriptor());
    EXPECT_EQ("", channel.GetInitOption("cache"));
    EXPECT_EQ("", channel.GetDriverSetupOption("model"));
    EXPECT_EQ("", channel.GetPhysicalName("OutputChannel1"));
    EXPECT_EQ("", channel.GetVirtualName("OutputChannel1"));
    EXPECT_EQ("", channel.GetQualifiedPhysicalName("OutputChannel", "OutputChannel1"));
    // Each flag, InstrumentSupported included, reads false once the root is gone, although the
    // driver's own flags are still set.
    for (bool flag : {channel.IsSimulating(), channel.IsCacheEnabled(), channel.IsRangeCheckEnabled(),
                      channel.IsInterchangeCheckEnabled(), channel.IsQueryInstrumentStatusEnabled(),
                      channel.IsRecordCoercionsEnabled(), channel.InstrumentSupported()})
        EXPECT_FALSE(flag);
    EXPECT_EQ(nullptr, channel.GetCallContext());
    EXPECT_EQ(nullptr, channel.GetTraceWriter());
    EXPECT_EQ(nullptr, channel.GetCoercionRecords());
    // Polling has no driver to reach and reports success.
    EXPECT_EQ(S_OK, channel.PollInstrumentErrors());
    long number = 17;
    // A failed read leaves the out value untouched, so 17 survives.
    EXPECT_FALSE(channel.GetConfigurableInitialSetting("limit", number));
    EXPECT_EQ(17, number);
}

TEST_F(RepCapTest, FullNameIsTheClassWithTheVirtualNameAndIsKept) {
    Attach({"OutputChannel1", "OutputChannel2"});
    driver->m_physicalToVirtualNames.SetAt("outputchannel2", "Out2");
    // The full name uses the virtual name when the physical-to-virtual map has one, and the
    // instance name otherwise.
    EXPECT_EQ("QuorvelStroviOutputChannel[OutputChannel1]", driver->Channel(0)->GetFullName());
    EXPECT_EQ("QuorvelStroviOutputChannel[Out2]", driver->Channel(1)->GetFullName());
    driver->m_physicalToVirtualNames.SetAt("outputchannel2", "Other");
    // Changing the map does not change the name: the earlier value is kept rather than looked up
    // again.
    EXPECT_EQ("QuorvelStroviOutputChannel[Out2]", driver->Channel(1)->GetFullName());
}

TEST_F(RepCapTest, AttachedChannelsKeepTheDriverAliveUntilDetached) {
    // An AddRef followed by a Release returns the current count and leaves it unchanged; this is
    // how the test reads the count.
    IUnknown* unknown = driver.Unknown();
    unknown->AddRef();
    const ULONG alone = unknown->Release();
    Attach({"OutputChannel1", "OutputChannel2"});
    unknown->AddRef();
    // Two channels each hold one reference as root and one as parent: 2 × 2 = 4.
    EXPECT_EQ(alone + 4, unknown->Release());  // a root and a parent link per channel
    driver->DetachChannels();
    unknown->AddRef();
    // Once the links are cleared the count returns to its start, so the child list itself adds no
    // references to the driver.
    EXPECT_EQ(alone, unknown->Release());
}

TEST_F(RepCapTest, ChannelAnswersItsOwnInterfacesOnly) {
    Attach({"OutputChannel1"});
    atl::CComPtr<IUnknown> identity;
    ASSERT_EQ(S_OK, driver->Channel(0)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
    // Each supported interface must lead back to the same IUnknown, as COM identity requires.
    for (const IID* iid : {&IID_IIviDCPwrOutput, &IID_IQuorvelStroviOutputChannel, &IID_ISupportErrorInfo}) {
        atl::CComPtr<IUnknown> part;
        ASSERT_EQ(S_OK, identity->QueryInterface(*iid, reinterpret_cast<void**>(&part)));
        atl::CComPtr<IUnknown> back;
        ASSERT_EQ(S_OK, part->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)));
        EXPECT_EQ(identity.Get(), back.Get());
    }
    for (const IID* iid : {&IID_IDispatch, &IID_IIviDCPwrOutputs, &IID_IQuorvelStrovi, &IID_IProvideClassInfo}) {
        // The out pointer starts non-null, so the check proves that a failed QueryInterface clears
        // it.
        void* part = reinterpret_cast<void*>(1);
        EXPECT_EQ(E_NOINTERFACE, identity->QueryInterface(*iid, &part));
        EXPECT_EQ(nullptr, part);
    }
    atl::CComPtr<ISupportErrorInfo> errorInfo;
    ASSERT_EQ(S_OK, identity.QueryInterface(&errorInfo));
    EXPECT_EQ(S_OK, errorInfo->InterfaceSupportsErrorInfo(IID_IIviDCPwrOutput));
    EXPECT_EQ(S_OK, errorInfo->InterfaceSupportsErrorInfo(IID_IQuorvelStroviOutputChannel));
    // Only the channel's own two interfaces report error-info support; the collection interface
    // and IUnknown give S_FALSE.
    EXPECT_EQ(S_FALSE, errorInfo->InterfaceSupportsErrorInfo(IID_IIviDCPwrOutputs));
    EXPECT_EQ(S_FALSE, errorInfo->InterfaceSupportsErrorInfo(IID_IUnknown));
}

// Outside simulation the members reach the driver's session, here never opened.
TEST_F(RepCapTest, ChannelMembersReachTheDriversSession) {
    Attach({"OutputChannel1"});
    atl::CComPtr<IIviDCPwrOutput> output;
    ASSERT_EQ(S_OK, driver->GetRepCapItem(atl::CComBSTR(L"OutputChannel1"), &output));
    atl::CComPtr<IQuorvelStroviOutputChannel> channel;
    ASSERT_EQ(S_OK, output.QueryInterface(&channel));
    double value = 0;
    // Simulation is off, so each member reaches the driver's session, which was never opened, and
    // fails with this result.
    constexpr HRESULT NotConnected = static_cast<HRESULT>(0x8004701DL);
    EXPECT_EQ(NotConnected, output->get_VoltageLevel(&value));
    EXPECT_EQ(NotConnected, output->put_VoltageLevel(1.0));
    EXPECT_EQ(NotConnected, output->ResetOutputProtection());
    EXPECT_EQ(NotConnected, channel->get_VoltageLevel(&value));
    EXPECT_EQ(NotConnected, channel->ConfigureDelay(0.1, 0.2));
    EXPECT_EQ(NotConnected, channel->ResetOutputProtection());
}

}  // namespace
