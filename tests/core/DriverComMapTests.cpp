// The driver's COM identity: the interfaces QueryInterface answers and from which part, the
// interface getters, the class information from the type library, and a member reached behind the
// frame.
#include <gtest/gtest.h>
#include <windows.h>
#include <ocidl.h>
#include <functional>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "CoreTestSupport.h"
#include "QuorvelStroviLib.h"
#include "TestDriver.h"

namespace {

using coretest::TestDriverObject;

// The apartment is declared before the driver, so the driver is released while COM is still
// initialized.
class DriverComMapTest : public ::testing::Test {
protected:
    // The pointer QueryInterface gives for an IID; null when it fails.
    IUnknown* Part(REFIID iid) {
        // The reference QueryInterface adds is dropped when part leaves scope, so callers may only
        // compare the returned pointer, never release it.
        atl::CComPtr<IUnknown> part;
        if (FAILED(driver.Unknown()->QueryInterface(iid, reinterpret_cast<void**>(&part)))) return nullptr;
        return part.Get();  // the driver keeps the object alive
    }

    coretest::ComApartment apartment;
    TestDriverObject driver;
};

TEST_F(DriverComMapTest, EveryInterfaceOfTheMapLeadsBackToOneIdentity) {
    // Every IID QueryInterface must answer. Asking any of them for IUnknown must give back the
    // single identity pointer, as COM requires.
    const IID* map[] = {
        &IID_ISupportErrorInfo,  &IID_IProvideClassInfo,
        &IID_IProvideClassInfo2, &IID_IQuorvelStrovi,
        &IID_IIviDriver,         &IID_IIviDriverOperation,
        &IID_IIviDriverIdentity, &IID_IIviComponentIdentity,
        &IID_IIviDriverUtility,  &IID_IQuorvelStroviOutputs,
        &IID_IIviDCPwr,          &IID_IIviDCPwrOutputs,
        &IID_IIviDCPwrTrigger,   &IID_IQuorvelStroviSystem,
        &IID_IQuorvelStroviOutputsTracking,
    };
    IUnknown* identity = Part(IID_IUnknown);
    ASSERT_NE(nullptr, identity);
    EXPECT_EQ(Part(IID_ISupportErrorInfo), identity);  // the first entry answers IUnknown
    for (const IID* iid : map) {
        IUnknown* part = Part(*iid);
        ASSERT_NE(nullptr, part);
        atl::CComPtr<IUnknown> back;
        ASSERT_EQ(S_OK, part->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)));
        EXPECT_EQ(identity, back.Get());
    }
}

TEST_F(DriverComMapTest, BaseInterfacesAreAnsweredByTheirDerivedParts) {
    // A base interface is answered by the part that implements its derived interface, while
    // IIviDCPwr is a separate part from IQuorvelStrovi.
    EXPECT_EQ(Part(IID_IQuorvelStrovi), Part(IID_IIviDriver));
    EXPECT_EQ(Part(IID_IIviDriverIdentity), Part(IID_IIviComponentIdentity));
    EXPECT_EQ(Part(IID_IProvideClassInfo2), Part(IID_IProvideClassInfo));
    EXPECT_NE(Part(IID_IIviDCPwr), Part(IID_IQuorvelStrovi));
}

TEST_F(DriverComMapTest, AnythingElseIsNoInterface) {
    // Includes IDispatch, the per-channel interfaces and unrelated ones, none of which the object
    // may answer.
    for (const IID* iid : {&IID_IDispatch, &IID_IIviDCPwrOutput, &IID_IQuorvelStroviOutputChannel,
                           &IID_IPersist, &IID_IClassFactory, &IID_IErrorInfo}) {
        // Preset to a non-null value, so the check below proves a refusal writes null into the out
        // pointer.
        void* part = reinterpret_cast<void*>(1);
        EXPECT_EQ(E_NOINTERFACE, driver.Unknown()->QueryInterface(*iid, &part));
        EXPECT_EQ(nullptr, part);
    }
    // A null out pointer yields E_POINTER rather than a write through it.
    EXPECT_EQ(E_POINTER, driver.Unknown()->QueryInterface(IID_IUnknown, nullptr));
}

TEST_F(DriverComMapTest, InterfaceGettersHandOutTheObjectsOwnPartsWithAReference) {
    // Each getter must return the same pointer QueryInterface gives for its interface, with
    // exactly one added reference.
    auto driverInterface = driver.Query<IIviDriver>();
    auto root = driver.Query<IQuorvelStrovi>();
    auto dcPwr = driver.Query<IIviDCPwr>();
    auto outputs = driver.Query<IQuorvelStroviOutputs>();
    const struct {
        const char* getter;
        std::function<HRESULT(IUnknown**)> get;
        IUnknown* expected;
    } cases[] = {
        {"DriverOperation",
         [&](IUnknown** out) {
             return driverInterface->get_DriverOperation(reinterpret_cast<IIviDriverOperation**>(out));
         },
         Part(IID_IIviDriverOperation)},
        {"Identity", [&](IUnknown** out) { return root->get_Identity(reinterpret_cast<IIviDriverIdentity**>(out)); },
         Part(IID_IIviDriverIdentity)},
        {"Utility", [&](IUnknown** out) { return dcPwr->get_Utility(reinterpret_cast<IIviDriverUtility**>(out)); },
         Part(IID_IIviDriverUtility)},
        {"Outputs of IQuorvelStrovi",
         [&](IUnknown** out) { return root->get_Outputs(reinterpret_cast<IQuorvelStroviOutputs**>(out)); },
         Part(IID_IQuorvelStroviOutputs)},
        {"System", [&](IUnknown** out) { return root->get_System(reinterpret_cast<IQuorvelStroviSystem**>(out)); },
         Part(IID_IQuorvelStroviSystem)},
        {"Outputs of IIviDCPwr",
         [&](IUnknown** out) { return dcPwr->get_Outputs(reinterpret_cast<IIviDCPwrOutputs**>(out)); },
         Part(IID_IIviDCPwrOutputs)},
        {"Trigger", [&](IUnknown** out) { return dcPwr->get_Trigger(reinterpret_cast<IIviDCPwrTrigger**>(out)); },
         Part(IID_IIviDCPwrTrigger)},
        {"Tracking",
         [&](IUnknown** out) { return outputs->get_Tracking(reinterpret_cast<IQuorvelStroviOutputsTracking**>(out)); },
         Part(IID_IQuorvelStroviOutputsTracking)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.getter);
        IUnknown* unknown = driver.Unknown();
        // An AddRef followed by Release returns the current count without changing it.
        unknown->AddRef();
        const ULONG before = unknown->Release();
        IUnknown* got = nullptr;
        EXPECT_EQ(S_OK, c.get(&got));
        EXPECT_EQ(c.expected, got);
        unknown->AddRef();
        // A count one higher shows the getter added the reference the caller now owns.
        EXPECT_EQ(before + 1, unknown->Release());  // the caller's reference
        // Released so the next case starts from the same count.
        if (got) got->Release();
        EXPECT_EQ(HRESULT(0x80047058), c.get(nullptr));  // the frame's null-pointer message
    }
}

TEST_F(DriverComMapTest, ClassInformationComesFromTheTypeLibraryWithoutSourceInterface) {
    // The class information must describe the coclass CLSID_QuorvelStrovi from the type library,
    // and a null out pointer gives E_POINTER.
    auto classInfo = driver.Query<IProvideClassInfo2>();
    ASSERT_TRUE(classInfo);
    atl::CComPtr<ITypeInfo> typeInfo;
    ASSERT_EQ(S_OK, classInfo->GetClassInfo(&typeInfo));
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(S_OK, typeInfo->GetTypeAttr(&attributes));
    EXPECT_EQ(TKIND_COCLASS, attributes->typekind);
    EXPECT_TRUE(IsEqualCLSID(CLSID_QuorvelStrovi, attributes->guid));
    typeInfo->ReleaseTypeAttr(attributes);
    EXPECT_EQ(E_POINTER, classInfo->GetClassInfo(nullptr));

    // Preset to a non-null GUID, so the check below proves GetGUID writes GUID_NULL when there is
    // no default source interface.
    GUID source = IID_IUnknown;
    EXPECT_EQ(E_FAIL, classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source));
    EXPECT_TRUE(IsEqualGUID(GUID_NULL, source));
    EXPECT_EQ(E_POINTER, classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, nullptr));
}

// Behind the frame a tracking member reaches the driver's session, here not open.
TEST_F(DriverComMapTest, TrackingMembersReachTheSessionBehindTheFrame) {
    // Marked initialized so the frame passes the call on to the session, which is not open.
    driver->m_initialized = true;
    auto tracking = driver.Query<IQuorvelStroviOutputsTracking>();
    // Preset to 7, so the test sees the getter write VARIANT_FALSE even though the call fails.
    VARIANT_BOOL flag = 7;
    EXPECT_EQ(static_cast<HRESULT>(0x8004701DL), tracking->get_Enabled(&flag));
    EXPECT_EQ(VARIANT_FALSE, flag);
}

}  // namespace
