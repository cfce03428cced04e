// The method frame around every COM member: which members answer before Initialize, the null
// output checks and the clearing of single outputs, the thread's error information, the call
// context a member runs under (nested calls included), exceptions turned into the member's
// result, and channels that Close detached.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "ComBSTR.h"
#include "ComException.h"
#include "ComObject.h"
#include "ComPtr.h"
#include "CoreTestSupport.h"
#include "QuorvelStroviLib.h"
#include "TestDriver.h"
#include "core/CallContext.h"

namespace {

using coretest::Narrow;
using coretest::TakeErrorDescription;

constexpr HRESULT NotConnected = static_cast<HRESULT>(0x8004701DL);
constexpr HRESULT NullPointer = static_cast<HRESULT>(0x80047058L);
constexpr HRESULT ResetFailed = static_cast<HRESULT>(0x8004705FL);
const char NotConnectedText[] = "QuorvelStrovi: A connection to the instrument has not been established.";

// A driver whose implementations tell what the frame gave them: the innermost call context and
// the depth of the context stack, a nested call through its own interface, and a raised failure.
class ProbeDriver : public coretest::TestDriver {
public:
    // Records its context on entry. With reset false it returns at once and leaves m_initialized
    // alone, so such a call leaves exactly one record. With reset true it marks the driver
    // initialised before the nested Reset, because Reset is not exempt and would otherwise be
    // refused with NotConnected.
    HRESULT IIviDriver_Initialize(BSTR, VARIANT_BOOL, VARIANT_BOOL reset, BSTR) override {
        Record();
        if (!reset) return S_OK;
        m_initialized = true;
        atl::CComPtr<IIviDriverUtility> utility;
        // Going through _InternalQueryInterface and the interface pointer sends Reset through its
        // own frame, so it runs under its own key. The nested-call test expects that record
        // between the two Initialize records.
        HRESULT hr = _InternalQueryInterface(IID_IIviDriverUtility, reinterpret_cast<void**>(&utility));
        if (SUCCEEDED(hr)) hr = utility->Reset();
        Record();  // the context is Initialize's again
        // The flag is rolled back and the outer member reports its own failure. The caller
        // therefore sees ResetFailed naming IIviDriver, not the timeout that Reset reported.
        if (FAILED(hr)) {
            m_initialized = false;
            return GetErrorReporter()->ReportResetFailed("");
        }
        return S_OK;
    }
    HRESULT IIviDriverUtility_Reset() override {
        Record();
        // failReset chooses between success and a reported timeout. The nested-call test checks
        // that this inner error does not reach the caller.
        return failReset ? GetErrorReporter()->ReportIoTimeout("") : S_OK;
    }
    // get_Simulate and put_Simulate are the getter and setter of one property; the key test
    // expects both to run under the same key.
    HRESULT IIviDriverOperation_get_Simulate(VARIANT_BOOL* val) override {
        Record();
        *val = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT IIviDriverOperation_put_Simulate(VARIANT_BOOL) override {
        Record();
        return S_OK;
    }
    HRESULT IIviDriver_get_Initialized(VARIANT_BOOL* val) override {
        Record();
        *val = m_initialized ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    // Raises an HResultError from inside the implementation. The frame must turn it into the
    // member's result, E_OUTOFMEMORY, and still pop its context.
    HRESULT IIviDriverOperation_InvalidateAllAttributes() override { atl::ThrowHResult(E_OUTOFMEMORY); }
    // Throws std::bad_alloc instead of an HResultError. The single-output test expects SelfTest to
    // return E_OUTOFMEMORY with both outputs left as they were.
    HRESULT IIviDriverUtility_SelfTest(LONG*, BSTR*) override { throw std::bad_alloc(); }

    // One record per Record call: the key, member name and interface id of the innermost context.
    struct Seen {
        std::string key;
        std::string member;
        GUID interfaceId;
    };
    // Appended in call order. The tests index it by position, so moving a Record call changes what
    // they see.
    std::vector<Seen> seen;
    bool failReset = false;

private:
    // GetCallContext gives the innermost context and throws when the stack is empty, as
    // StackIsEmpty relies on. Record is therefore only valid inside a running member.
    void Record() {
        const CCallContext* context = GetCallContext();
        seen.push_back({context->GetKey(), context->GetMemberName(), context->GetInterfaceId()});
    }
};

class MethodFrameTest : public ::testing::Test {
protected:
    // driver is a non-owning pointer that reaches the test hooks (m_initialized, seen, channel
    // attach and detach). The reference that keeps the object alive is held by the CComPtr in
    // unknown.
    MethodFrameTest() {
        atl::CComObject<ProbeDriver>* object = nullptr;
        atl::ThrowIfFailed(atl::CComObject<ProbeDriver>::CreateInstance(&object));
        driver = object;
        unknown = object->GetUnknown();
    }
    template <class Interface>
    atl::CComPtr<Interface> Query() {
        atl::CComPtr<Interface> result;
        // The HRESULT of QueryInterface is ignored. On failure the returned pointer is null, and
        // the test fails on first use rather than here.
        unknown->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(&result));
        return result;
    }
    // No member executes: the driver's context stack is empty.
    bool StackIsEmpty() {
        // Returns true only when GetCallContext throws HResultError with E_FAIL. A context that is
        // present, or any other error code, gives false, and exceptions of other types propagate.
        try {
            driver->GetCallContext();
            return false;
        } catch (const atl::HResultError& e) {
            return e.Code() == E_FAIL;
        }
    }

    // Declared before driver and unknown, so the apartment is set up first and torn down last,
    // after unknown has released the object.
    coretest::ComApartment apartment;
    ProbeDriver* driver = nullptr;
    atl::CComPtr<IUnknown> unknown;
};

// Every member is called on a fresh driver that was never initialised. Exempt members must neither
// refuse with NotConnected nor leave a description. All other members must refuse with
// NotConnected and name the interface that declares them.
TEST_F(MethodFrameTest, OnlyTheExemptMembersAnswerBeforeInitialize) {
    auto driverInterface = Query<IIviDriver>();
    auto root = Query<IQuorvelStrovi>();
    auto dcPwr = Query<IIviDCPwr>();
    auto identity = Query<IIviDriverIdentity>();
    auto component = Query<IIviComponentIdentity>();
    auto operation = Query<IIviDriverOperation>();
    auto utility = Query<IIviDriverUtility>();
    auto outputs = Query<IQuorvelStroviOutputs>();
    auto dcPwrOutputs = Query<IIviDCPwrOutputs>();
    auto trigger = Query<IIviDCPwrTrigger>();
    auto tracking = Query<IQuorvelStroviOutputsTracking>();
    auto system = Query<IQuorvelStroviSystem>();
    atl::CComBSTR text;
    LONG number = 0;
    VARIANT_BOOL flag = 0;
    double real = 0;
    // Calls a getter that hands out an interface pointer and releases whatever came back, so no
    // reference leaks. It returns only the HRESULT.
    auto reference = [](auto getter) {
        IUnknown* got = nullptr;
        HRESULT hr = getter(&got);
        if (got) got->Release();
        return hr;
    };
    // interfaceId is null in exempt rows; the loop dereferences it only for non-exempt rows.
    const struct {
        const char* member;
        bool exempt;
        const IID* interfaceId;
        std::function<HRESULT()> call;
    } members[] = {
        {"get_Description", true, nullptr, [&] { return identity->get_Description(&text); }},
        {"get_Revision", true, nullptr, [&] { return component->get_Revision(&text); }},
        {"get_Vendor", true, nullptr, [&] { return component->get_Vendor(&text); }},
        {"get_Identifier", true, nullptr, [&] { return identity->get_Identifier(&text); }},
        {"get_SupportedInstrumentModels", true, nullptr,
         [&] { return identity->get_SupportedInstrumentModels(&text); }},
        {"get_SpecificationMajorVersion", true, nullptr,
         [&] { return identity->get_SpecificationMajorVersion(&number); }},
        {"get_SpecificationMinorVersion", true, nullptr,
         [&] { return identity->get_SpecificationMinorVersion(&number); }},
        {"Initialize", true, nullptr, [&] { return root->Initialize(text, 0, 0, text); }},
        {"get_Initialized", true, nullptr, [&] { return dcPwr->get_Initialized(&flag); }},
        {"get_DriverOperation", true, nullptr,
         [&] {
             return reference([&](IUnknown** o) {
                 return driverInterface->get_DriverOperation(reinterpret_cast<IIviDriverOperation**>(o));
             });
         }},
        {"get_Identity", true, nullptr,
         [&] {
             return reference(
                 [&](IUnknown** o) { return root->get_Identity(reinterpret_cast<IIviDriverIdentity**>(o)); });
         }},
        {"get_Utility", true, nullptr,
         [&] {
             return reference(
                 [&](IUnknown** o) { return dcPwr->get_Utility(reinterpret_cast<IIviDriverUtility**>(o)); });
         }},
        {"get_Outputs of IQuorvelStrovi", true, nullptr,
         [&] {
             return reference(
                 [&](IUnknown** o) { return root->get_Outputs(reinterpret_cast<IQuorvelStroviOutputs**>(o)); });
         }},
        {"get_System", true, nullptr,
         [&] {
             return reference(
                 [&](IUnknown** o) { return root->get_System(reinterpret_cast<IQuorvelStroviSystem**>(o)); });
         }},
        {"get_Outputs of IIviDCPwr", true, nullptr,
         [&] {
             return reference(
                 [&](IUnknown** o) { return dcPwr->get_Outputs(reinterpret_cast<IIviDCPwrOutputs**>(o)); });
         }},
        {"get_Trigger", true, nullptr,
         [&] {
             return reference(
                 [&](IUnknown** o) { return dcPwr->get_Trigger(reinterpret_cast<IIviDCPwrTrigger**>(o)); });
         }},
        {"get_Tracking", true, nullptr,
         [&] {
             return reference([&](IUnknown** o) {
                 return outputs->get_Tracking(reinterpret_cast<IQuorvelStroviOutputsTracking**>(o));
             });
         }},
        {"Close", false, &IID_IIviDriver, [&] { return root->Close(); }},
        {"get_InstrumentModel", false, &IID_IIviDriverIdentity, [&] { return identity->get_InstrumentModel(&text); }},
        {"get_GroupCapabilities", false, &IID_IIviDriverIdentity,
         [&] { return identity->get_GroupCapabilities(&text); }},
        {"get_Cache", false, &IID_IIviDriverOperation, [&] { return operation->get_Cache(&flag); }},
        {"put_Simulate", false, &IID_IIviDriverOperation, [&] { return operation->put_Simulate(VARIANT_TRUE); }},
        {"InvalidateAllAttributes", false, &IID_IIviDriverOperation,
         [&] { return operation->InvalidateAllAttributes(); }},
        {"Reset", false, &IID_IIviDriverUtility, [&] { return utility->Reset(); }},
        {"ErrorQuery", false, &IID_IIviDriverUtility, [&] { return utility->ErrorQuery(&number, &text); }},
        {"get_Count", false, &IID_IIviDCPwrOutputs, [&] { return dcPwrOutputs->get_Count(&number); }},
        {"Abort", false, &IID_IIviDCPwrTrigger, [&] { return trigger->Abort(); }},
        {"TurnEnabledAll", false, &IID_IQuorvelStroviOutputs, [&] { return outputs->TurnEnabledAll(); }},
        {"get_OutputProtectionWatchdog", false, &IID_IQuorvelStroviOutputs,
         [&] { return outputs->get_OutputProtectionWatchdog(&real); }},
        {"put_TrackingMode", false, &IID_IQuorvelStroviOutputsTracking,
         [&] { return tracking->put_TrackingMode(QuorvelStroviTrackingModeRatio); }},
        {"get_IOTimeout", false, &IID_IQuorvelStroviSystem, [&] { return system->get_IOTimeout(&number); }},
    };
    for (const auto& m : members) {
        SCOPED_TRACE(m.member);
        ::SetErrorInfo(0, nullptr);
        // The error information was cleared just before the call, so a description left by the
        // previous row cannot make an exempt member look refused.
        const HRESULT hr = m.call();
        if (m.exempt) {
            EXPECT_NE(NotConnected, hr);
            EXPECT_EQ("", TakeErrorDescription());
        } else {
            EXPECT_EQ(NotConnected, hr);
            EXPECT_TRUE(IsEqualGUID(*m.interfaceId, coretest::PeekErrorInterface()));
            EXPECT_EQ(NotConnectedText, TakeErrorDescription());
        }
        // Exempt or refused, each member must have popped its context by the time it returns.
        EXPECT_TRUE(StackIsEmpty());
    }
}

// Null outputs are checked after the initialised check. For example, get_InstrumentModel(nullptr)
// before Initialize gives NotConnected, but after m_initialized is set it gives NullPointer.
TEST_F(MethodFrameTest, NullOutputsAreNamedAfterTheInitialisedCheck) {
    auto identity = Query<IIviDriverIdentity>();
    auto component = Query<IIviComponentIdentity>();
    // Not initialised: the check comes first.
    EXPECT_EQ(NotConnected, identity->get_InstrumentModel(nullptr));
    EXPECT_EQ(NotConnectedText, TakeErrorDescription());
    // Exempt members check their output at once, naming the interface that declares them.
    for (IIviComponentIdentity* part : {static_cast<IIviComponentIdentity*>(identity.Get()), component.Get()}) {
        EXPECT_EQ(NullPointer, part->get_Description(nullptr));
        EXPECT_TRUE(IsEqualGUID(IID_IIviComponentIdentity, coretest::PeekErrorInterface()));
        EXPECT_EQ("QuorvelStrovi: Null pointer passed for method 'get_Description', parameter 'val'.",
                  TakeErrorDescription());
    }
    // Setting the flag directly lets the non-exempt member reach its null check without calling
    // Initialize.
    driver->m_initialized = true;
    EXPECT_EQ(NullPointer, identity->get_InstrumentModel(nullptr));
    EXPECT_TRUE(IsEqualGUID(IID_IIviDriverIdentity, coretest::PeekErrorInterface()));
    EXPECT_EQ("QuorvelStrovi: Null pointer passed for method 'get_InstrumentModel', parameter 'val'.",
              TakeErrorDescription());

    auto utility = Query<IIviDriverUtility>();
    LONG code = 5;
    atl::CComBSTR message;
    // The first null in parameter order is the one named. Both null gives ErrorCode, code set with
    // message null gives ErrorMessage, and code null with message set gives ErrorCode.
    const struct {
        LONG* code;
        BSTR* message;
        const char* named;
    } errorQueries[] = {
        {nullptr, nullptr, "ErrorCode"},
        {&code, nullptr, "ErrorMessage"},
        {nullptr, &message, "ErrorCode"},
    };
    for (const auto& q : errorQueries) {
        SCOPED_TRACE(q.named);
        EXPECT_EQ(NullPointer, utility->ErrorQuery(q.code, q.message));
        EXPECT_EQ(
            std::string("QuorvelStrovi: Null pointer passed for method 'ErrorQuery', parameter '") + q.named + "'.",
            TakeErrorDescription());
    }
    // code is still 5 after the row where only message was null. A failed null check writes no
    // output, not even the valid one.
    EXPECT_EQ(5, code);
}

// With one output the frame clears it before the implementation runs, so a failing call still
// returns zero or null. With two outputs nothing is cleared.
TEST_F(MethodFrameTest, ASingleOutputIsClearedAndTwoOutputsAreLeftAlone) {
    driver->m_initialized = true;
    auto outputs = Query<IQuorvelStroviOutputs>();
    auto dcPwrOutputs = Query<IIviDCPwrOutputs>();
    auto utility = Query<IIviDriverUtility>();
    auto system = Query<IQuorvelStroviSystem>();
    // No channels were made: the collections fail after the frame cleared their output.
    LONG count = 77;
    EXPECT_EQ(E_UNEXPECTED, outputs->get_Count(&count));
    // 77 became 0 although get_Count failed with E_UNEXPECTED: the clearing happened before the
    // failure.
    EXPECT_EQ(0, count);
    // A non-null value that is not a real string. The frame must overwrite it with null and never
    // free it.
    BSTR name = reinterpret_cast<BSTR>(static_cast<std::uintptr_t>(0x1234));  // not the caller's to free
    EXPECT_EQ(E_UNEXPECTED, dcPwrOutputs->get_Name(1, &name));
    EXPECT_EQ(nullptr, name);
    // The session was never opened: the direct-I/O members fail (or find no object) after the
    // frame cleared their output.
    LONG timeout = 77;
    EXPECT_EQ(NotConnected, system->get_IOTimeout(&timeout));
    EXPECT_EQ(0, timeout);
    IFormattedIO488* io = reinterpret_cast<IFormattedIO488*>(static_cast<std::uintptr_t>(0x1234));
    // get_DirectIO finds no object and returns S_FALSE, and its output is still set to null.
    EXPECT_EQ(S_FALSE, system->get_DirectIO(&io));
    EXPECT_EQ(nullptr, io);
    // WriteBytes: the Buffer pointer is checked, its 64-bit count cleared.
    SAFEARRAY* bytes = ::SafeArrayCreateVector(VT_UI1, 0, 3);
    // On NotConnected the count goes from 99 to 0. When Buffer itself is null, the null check
    // fails before anything is cleared, so the count keeps 99.
    LONGLONG written = 99;
    EXPECT_EQ(NotConnected, system->WriteBytes(&bytes, &written));
    EXPECT_EQ(0, written);
    written = 99;
    EXPECT_EQ(NullPointer, system->WriteBytes(nullptr, &written));
    EXPECT_EQ("QuorvelStrovi: Null pointer passed for method 'WriteBytes', parameter 'Buffer'.",
              TakeErrorDescription());
    EXPECT_EQ(99, written);
    EXPECT_EQ(NullPointer, system->WriteBytes(&bytes, nullptr));
    // Here val is the null one, so the name is val, not Buffer.
    EXPECT_EQ("QuorvelStrovi: Null pointer passed for method 'WriteBytes', parameter 'val'.", TakeErrorDescription());
    ::SafeArrayDestroy(bytes);

    // The exception of the self test's implementation leaves both outputs as they were.
    LONG result = 7;
    atl::CComBSTR message(L"kept");
    // A non-owning copy of message's string pointer; it is compared by pointer, so any new or
    // freed string would show up.
    BSTR passed = message;
    EXPECT_EQ(E_OUTOFMEMORY, utility->SelfTest(&result, &passed));
    EXPECT_EQ(7, result);
    EXPECT_EQ(message.View().data(), passed);
}

TEST_F(MethodFrameTest, SuccessClearsTheThreadsErrorInformationAndFailuresNameTheirInterface) {
    auto identity = Query<IIviDriverIdentity>();
    auto operation = Query<IIviDriverOperation>();
    // Not initialised, so NotConnected wins over the null output. This leaves error information
    // that names IIviDriverOperation.
    EXPECT_EQ(NotConnected, operation->get_Cache(nullptr));
    EXPECT_TRUE(IsEqualGUID(IID_IIviDriverOperation, coretest::PeekErrorInterface()));
    atl::CComBSTR text;
    EXPECT_EQ(S_OK, identity->get_Identifier(&text));
    EXPECT_EQ("QuorvelStrovi", Narrow(text));
    atl::CComPtr<IErrorInfo> left;
    // The exempt get_Identifier succeeded after that failure. GetErrorInfo returning S_FALSE shows
    // that the success cleared the thread's error information.
    EXPECT_EQ(S_FALSE, ::GetErrorInfo(0, &left));
}

TEST_F(MethodFrameTest, MembersRunUnderTheirOwnKeyAndGettersAndSettersShareIt) {
    driver->m_initialized = true;
    auto root = Query<IQuorvelStrovi>();
    auto operation = Query<IIviDriverOperation>();
    atl::CComBSTR resource(L"GPIB0::5::INSTR");
    VARIANT_BOOL flag = 0;
    // Cleared again so that Initialize, called with reset 0, returns at once and records one
    // context. The flag is set back to true before the Simulate calls so they pass the initialised
    // check.
    driver->m_initialized = false;
    EXPECT_EQ(S_OK, root->Initialize(resource, 0, 0, nullptr));
    EXPECT_EQ(S_OK, root->get_Initialized(&flag));
    driver->m_initialized = true;
    EXPECT_EQ(S_OK, operation->put_Simulate(VARIANT_TRUE));
    EXPECT_EQ(S_OK, operation->get_Simulate(&flag));
    // Four records: Initialize, get_Initialized, put_Simulate, get_Simulate.
    ASSERT_EQ(4u, driver->seen.size());
    const struct {
        const char* key;
        const char* member;
        const IID* interfaceId;
    } expected[] = {
        {"IIviDriver.Initialize", "Initialize", &IID_IIviDriver},  // reached through IQuorvelStrovi
        {"IIviDriver.Initialized", "get_Initialized", &IID_IIviDriver},
        {"IIviDriverOperation.Simulate", "put_Simulate", &IID_IIviDriverOperation},
        {"IIviDriverOperation.Simulate", "get_Simulate", &IID_IIviDriverOperation},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].key, driver->seen[i].key);
        EXPECT_EQ(expected[i].member, driver->seen[i].member);
        EXPECT_TRUE(IsEqualGUID(*expected[i].interfaceId, driver->seen[i].interfaceId));
    }
    // After four calls in a row, no context is left on the stack.
    EXPECT_TRUE(StackIsEmpty());
}

TEST_F(MethodFrameTest, ANestedCallRunsUnderItsOwnContextAndItsFailureIsReportedByTheOuterOne) {
    auto dcPwr = Query<IIviDCPwr>();
    atl::CComBSTR resource(L"GPIB0::5::INSTR");
    // The driver starts uninitialised and reset is true. The records are outer, nested, then outer
    // again, which shows the stack returned to Initialize's context once Reset ended.
    EXPECT_EQ(S_OK, dcPwr->Initialize(resource, 0, VARIANT_TRUE, nullptr));
    ASSERT_EQ(3u, driver->seen.size());
    EXPECT_EQ("IIviDriver.Initialize", driver->seen[0].key);
    EXPECT_EQ("IIviDriverUtility.Reset", driver->seen[1].key);
    EXPECT_EQ("IIviDriver.Initialize", driver->seen[2].key);

    // Reset to an uninitialised, empty state so that only the failing run's records are checked.
    driver->m_initialized = false;
    driver->failReset = true;
    driver->seen.clear();
    EXPECT_EQ(ResetFailed, dcPwr->Initialize(resource, 0, VARIANT_TRUE, nullptr));
    EXPECT_TRUE(IsEqualGUID(IID_IIviDriver, coretest::PeekErrorInterface()));
    // The description is ResetFailed's text, reported by the outer member. The timeout that Reset
    // reported does not reach the caller.
    EXPECT_EQ("QuorvelStrovi: Instrument reset failed.", TakeErrorDescription());
    // The last record is taken after the nested call has returned and failed, so it must be
    // Initialize's again.
    EXPECT_EQ("IIviDriver.Initialize", driver->seen.back().key);
    EXPECT_TRUE(StackIsEmpty());
}

TEST_F(MethodFrameTest, ARaisedFailureBecomesTheResultWithTheStackBalancedAndTheLockReleased) {
    driver->m_initialized = true;
    auto operation = Query<IIviDriverOperation>();
    // The raised HResultError becomes the result, and the context is popped despite the unwinding.
    EXPECT_EQ(E_OUTOFMEMORY, operation->InvalidateAllAttributes());
    EXPECT_TRUE(StackIsEmpty());
    HRESULT other = E_FAIL;
    // A second thread in its own apartment calls an exempt getter. Its S_OK, and the join
    // returning at all, show the failed call left nothing behind that blocks another thread.
    std::thread([&] {
        coretest::ComApartment threadApartment;
        atl::CComBSTR text;
        other = Query<IIviDriverIdentity>()->get_Vendor(&text);
    }).join();
    EXPECT_EQ(S_OK, other);
}

TEST_F(MethodFrameTest, ADetachedChannelRefusesEveryMemberWithItsOwnInterface) {
    driver->m_initialized = true;
    // Channels are attached and then fetched as collection items; the channel is reached through
    // its second interface by QueryInterface.
    driver->AttachChannels({"OutputChannel1", "OutputChannel2"});
    atl::CComPtr<IIviDCPwrOutput> output;
    ASSERT_EQ(S_OK, driver->GetRepCapItem(atl::CComBSTR(L"OutputChannel2"), &output));
    atl::CComPtr<IQuorvelStroviOutputChannel> channel;
    ASSERT_EQ(S_OK, output.QueryInterface(&channel));
    double level = 3;
    // Attached: the implementation runs and finds the driver's session closed.
    EXPECT_EQ(NotConnected, output->get_VoltageLevel(&level));
    EXPECT_EQ(0.0, level);
    // Discards this description so the next comparison sees only the refusal from the detached
    // channel.
    TakeErrorDescription();
    driver->DetachChannels();
    level = 3;
    EXPECT_EQ(NotConnected, output->get_VoltageLevel(&level));
    // After DetachChannels the frame refuses before clearing, so level keeps 3, and the error
    // names IIviDCPwrOutput.
    EXPECT_EQ(3.0, level);
    EXPECT_TRUE(IsEqualGUID(IID_IIviDCPwrOutput, coretest::PeekErrorInterface()));
    EXPECT_EQ(NotConnectedText, TakeErrorDescription());
    EXPECT_EQ(NotConnected, channel->ConfigureDelay(0.1, 0.2));
    EXPECT_TRUE(IsEqualGUID(IID_IQuorvelStroviOutputChannel, coretest::PeekErrorInterface()));
    // Both outputs are null, yet the detached refusal comes first.
    EXPECT_EQ(NotConnected, channel->QueryVoltageLevelMinMax(nullptr, nullptr));  // before any null check
    EXPECT_EQ(NotConnectedText, TakeErrorDescription());
    EXPECT_TRUE(StackIsEmpty());
}

// A channel member with two outputs checks Min before Max, and it leaves both outputs untouched
// when it fails.
TEST_F(MethodFrameTest, ChannelOutputsAreCheckedInOrderAndThePairIsNotCleared) {
    driver->m_initialized = true;
    driver->AttachChannels({"OutputChannel1", "OutputChannel2"});
    atl::CComPtr<IQuorvelStroviOutputChannel> channel;
    ASSERT_EQ(S_OK, driver->GetRepCapItem(atl::CComBSTR(L"OutputChannel1"), &channel));
    double minimum = 1, maximum = 2;
    EXPECT_EQ(NullPointer, channel->QueryCurrentLimitMinMax(&minimum, nullptr));
    EXPECT_TRUE(IsEqualGUID(IID_IQuorvelStroviOutputChannel, coretest::PeekErrorInterface()));
    EXPECT_EQ("QuorvelStrovi: Null pointer passed for method 'QueryCurrentLimitMinMax', parameter 'Max'.",
              TakeErrorDescription());
    EXPECT_EQ(NullPointer, channel->QueryCurrentLimitMinMax(nullptr, nullptr));
    EXPECT_EQ("QuorvelStrovi: Null pointer passed for method 'QueryCurrentLimitMinMax', parameter 'Min'.",
              TakeErrorDescription());
    // Both pointers are valid and the call fails with NotConnected, yet minimum and maximum keep 1
    // and 2: a pair of outputs is not cleared.
    EXPECT_EQ(NotConnected, channel->QueryCurrentLimitMinMax(&minimum, &maximum));
    EXPECT_EQ(1.0, minimum);
    EXPECT_EQ(2.0, maximum);
    VARIANT_BOOL state = VARIANT_TRUE;
    // QueryState has one output, so state is cleared to VARIANT_FALSE before the implementation
    // fails.
    EXPECT_EQ(NotConnected, channel->QueryState(QuorvelStroviOutputStateOverVoltage, &state));
    EXPECT_EQ(VARIANT_FALSE, state);
    // Detaches at the end, as the detached-channel test also does after attaching.
    driver->DetachChannels();
}

}  // namespace
