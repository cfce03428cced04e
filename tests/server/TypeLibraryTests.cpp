// The type library inside qvstrovi.dll and the IVI-COM library it builds on: interface ids,
// member counts and vtable sizes (the member order is the binary interface).
#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>
#include "ComPtr.h"
#include "QuorvelStroviLib.h"
#include "ServerTestSupport.h"

namespace {

// ownMembers is the interface's own function count. inheritedMembers counts the functions of its
// bases other than IUnknown.
struct InterfaceShape {
    const char* name;
    const IID* iid;
    WORD ownMembers;
    WORD inheritedMembers;  // beyond IUnknown's three
};

void ExpectInterfaces(ITypeLib* library, std::initializer_list<InterfaceShape> shapes) {
    for (const InterfaceShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        atl::CComPtr<ITypeInfo> info;
        ASSERT_EQ(S_OK, library->GetTypeInfoOfGuid(*shape.iid, &info));
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
        EXPECT_EQ(TKIND_INTERFACE, attributes->typekind);
        EXPECT_EQ(shape.ownMembers, attributes->cFuncs);
        // cbSizeVft is the whole vtable in bytes. For IQuorvelStrovi that is 3 + 6 + 2 = 11 slots,
        // or 88 bytes with 8-byte pointers, so the order and count of every base member is pinned.
        EXPECT_EQ((3u + shape.inheritedMembers + shape.ownMembers) * sizeof(void*), attributes->cbSizeVft);
        EXPECT_TRUE(attributes->wTypeFlags & TYPEFLAG_FOLEAUTOMATION);
        info->ReleaseTypeAttr(attributes);
    }
}

TEST(TypeLibraryTest, DriverLibraryDeclaresItsInterfacesAndClasses) {
    atl::CComPtr<ITypeLib> library;
    // REGKIND_NONE loads the library from the DLL without registering it, so this test does not
    // depend on registration.
    ASSERT_EQ(S_OK, ::LoadTypeLibEx(servertest::DriverDllPath().c_str(), REGKIND_NONE, &library));
    TLIBATTR* libraryAttributes = nullptr;
    ASSERT_EQ(S_OK, library->GetLibAttr(&libraryAttributes));
    EXPECT_TRUE(IsEqualGUID(LIBID_QuorvelStroviLib, libraryAttributes->guid));
    // Version 1.0 matches the TypeLib\...\1.0 key that the registration tests expect.
    EXPECT_EQ(1, libraryAttributes->wMajorVerNum);
    EXPECT_EQ(0, libraryAttributes->wMinorVerNum);
    library->ReleaseTLibAttr(libraryAttributes);

    ExpectInterfaces(library, {
                                  {"IQuorvelStrovi", &IID_IQuorvelStrovi, 2, 6},
                                  {"IQuorvelStroviSystem", &IID_IQuorvelStroviSystem, 7, 0},
                                  {"IQuorvelStroviOutputs", &IID_IQuorvelStroviOutputs, 13, 0},
                                  {"IQuorvelStroviOutputsTracking", &IID_IQuorvelStroviOutputsTracking, 18, 0},
                                  {"IQuorvelStroviOutputChannel", &IID_IQuorvelStroviOutputChannel, 28, 0},
                              });

    // Only the driver class may carry TYPEFLAG_FCANCREATE. The channel class is declared but not
    // creatable, in line with its CLASS_E_CLASSNOTAVAILABLE from DllGetClassObject.
    for (const CLSID* clsid : {&CLSID_QuorvelStrovi, &CLSID_QuorvelStroviOutputChannel}) {
        atl::CComPtr<ITypeInfo> info;
        ASSERT_EQ(S_OK, library->GetTypeInfoOfGuid(*clsid, &info));
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
        EXPECT_EQ(TKIND_COCLASS, attributes->typekind);
        EXPECT_EQ(clsid == &CLSID_QuorvelStrovi, (attributes->wTypeFlags & TYPEFLAG_FCANCREATE) != 0);
        info->ReleaseTypeAttr(attributes);
    }
}

TEST(TypeLibraryTest, IviLibraryDeclaresTheInherentAndDCPwrInterfaces) {
    atl::CComPtr<ITypeLib> library;
    // Found through its registration as version 1.0 with locale 0, so this library must already be
    // registered where the tests run.
    ASSERT_EQ(S_OK, ::LoadRegTypeLib(LIBID_IviComLib, 1, 0, 0, &library));
    ExpectInterfaces(library, {
                                  {"IIviComponentIdentity", &IID_IIviComponentIdentity, 3, 0},
                                  {"IIviDriverIdentity", &IID_IIviDriverIdentity, 8, 3},
                                  {"IIviDriverOperation", &IID_IIviDriverOperation, 20, 0},
                                  {"IIviDriverUtility", &IID_IIviDriverUtility, 7, 0},
                                  {"IIviDriver", &IID_IIviDriver, 6, 0},
                                  {"IIviDCPwr", &IID_IIviDCPwr, 2, 6},
                                  {"IIviDCPwrOutputs", &IID_IIviDCPwrOutputs, 3, 0},
                                  {"IIviDCPwrOutput", &IID_IIviDCPwrOutput, 26, 0},
                                  {"IIviDCPwrTrigger", &IID_IIviDCPwrTrigger, 3, 0},
                              });
}

}  // namespace
