// The registered driver made through COM by its ProgIDs: a new driver that is not initialised,
// with its identity in place and its other members refused until Initialize.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "CoreTestSupport.h"
#include "QuorvelStroviLib.h"
#include "dcpwr/QuorvelStrovi.h"

namespace {

using coretest::Narrow;

// Each test in this fixture runs once for each ProgID string listed in the instantiation at the
// end of the file.
class DriverCreationTest : public ::testing::TestWithParam<const wchar_t*> {
protected:
    // The apartment is a fixture member, so it lives longer than every interface pointer that a
    // test body holds in its locals and releases on return.
    coretest::ComApartment apartment;
};

// Calls one BSTR getter through a pointer to a member function and returns the text narrowed. A
// result other than S_OK only fails the expectation, so the test goes on.
std::string Text(IIviDriverIdentity* identity, HRESULT (STDMETHODCALLTYPE IIviDriverIdentity::*getter)(BSTR*)) {
    atl::CComBSTR text;
    EXPECT_EQ(S_OK, (identity->*getter)(&text));
    return Narrow(text);
}

TEST_P(DriverCreationTest, ProgIdCreatesTheDriverWithItsIdentity) {
    CLSID clsid = GUID_NULL;
    // ASSERT is used here because nothing after this point can run without a CLSID. Both ProgIDs
    // must resolve to the class that GetDriverClsid names.
    ASSERT_EQ(S_OK, ::CLSIDFromProgID(GetParam(), &clsid));
    EXPECT_TRUE(IsEqualCLSID(GetDriverClsid(), clsid));
    atl::CComPtr<IIviDriverIdentity> identity;
    // Only the identity interface is created. The later interfaces are reached from it by
    // QueryInterface, which shows that one object answers all of them.
    ASSERT_EQ(S_OK, ::CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IIviDriverIdentity,
                                       reinterpret_cast<void**>(&identity)));

    EXPECT_EQ("IVI Driver for QuorvelStrovi [Compiled for 64-bit.]",
              Text(identity, &IIviDriverIdentity::get_Description));
    EXPECT_EQ("1.0.2.0", Text(identity, &IIviDriverIdentity::get_Revision));
    EXPECT_EQ("Quorvel", Text(identity, &IIviDriverIdentity::get_Vendor));
    EXPECT_EQ("QuorvelStrovi", Text(identity, &IIviDriverIdentity::get_Identifier));
    EXPECT_EQ("VTX20-A4,VTX20-A2,VTX20-A3", Text(identity, &IIviDriverIdentity::get_SupportedInstrumentModels));
    // Starting at -1 means an untouched output can never pass as 3 or 0.
    LONG version = -1;
    EXPECT_EQ(S_OK, identity->get_SpecificationMajorVersion(&version));
    EXPECT_EQ(3, version);
    EXPECT_EQ(S_OK, identity->get_SpecificationMinorVersion(&version));
    EXPECT_EQ(0, version);

    atl::CComPtr<IIviComponentIdentity> component;
    // The component identity of the same object reports the same vendor as the driver identity.
    ASSERT_EQ(S_OK, identity.QueryInterface(&component));
    atl::CComBSTR vendor;
    EXPECT_EQ(S_OK, component->get_Vendor(&vendor));
    EXPECT_EQ("Quorvel", Narrow(vendor));

    atl::CComPtr<IIviDCPwrOutputs> outputs;
    ASSERT_EQ(S_OK, identity.QueryInterface(&outputs));
    LONG count = -1;
    // The outputs collection is reached before Initialize, so its count is refused with the
    // not-connected code.
    EXPECT_EQ(HRESULT(0x8004701D), outputs->get_Count(&count));
    EXPECT_EQ(-1, count);  // refused before the output is touched
    atl::CComBSTR capabilities;
    // The group capabilities are refused in the same way. The description taken afterwards is the
    // not-connected text.
    EXPECT_EQ(HRESULT(0x8004701D), identity->get_GroupCapabilities(&capabilities));
    EXPECT_EQ("QuorvelStrovi: A connection to the instrument has not been established.",
              coretest::TakeErrorDescription());
}

// The second ProgID is the first one with a version suffix, and both must give the same driver.
INSTANTIATE_TEST_SUITE_P(BothProgIds, DriverCreationTest,
                         ::testing::Values(L"QuorvelStrovi.QuorvelStrovi", L"QuorvelStrovi.QuorvelStrovi.1"));

}  // namespace
