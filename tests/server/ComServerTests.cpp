// qvstrovi.dll as an in-process server: class objects, unloading and the factory's rules.
#include <gtest/gtest.h>
#include <windows.h>
#include <ocidl.h>
#include "ComPtr.h"
#include "../platform/OuterUnknown.h"
#include "QuorvelStroviLib.h"
#include "ServerTestSupport.h"

namespace {

using GetClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadNowFunction = HRESULT(STDAPICALLTYPE*)();

// Loads the DLL directly and takes its DllGetClassObject and DllCanUnloadNow exports, so tests
// call them without registration or CoCreateInstance.
class ComServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT in SetUp stops the test before any null function pointer could be called.
        ASSERT_NE(nullptr, driver.Handle());
        getClassObject = driver.Export<GetClassObjectFunction>("DllGetClassObject");
        canUnloadNow = driver.Export<CanUnloadNowFunction>("DllCanUnloadNow");
        ASSERT_NE(nullptr, getClassObject);
        ASSERT_NE(nullptr, canUnloadNow);
    }
    atl::CComPtr<IClassFactory> DriverFactory() {
        atl::CComPtr<IClassFactory> factory;
        EXPECT_EQ(S_OK, getClassObject(CLSID_QuorvelStrovi, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
        return factory;
    }

    servertest::LoadedDriver driver;
    GetClassObjectFunction getClassObject = nullptr;
    CanUnloadNowFunction canUnloadNow = nullptr;
};

TEST_F(ComServerTest, ClassObjectOnlyForTheCreatableDriverClass) {
    const struct {
        const CLSID* clsid;
        HRESULT expected;
    } cases[] = {
        {&CLSID_QuorvelStrovi, S_OK},
        {&CLSID_QuorvelStroviOutputChannel, CLASS_E_CLASSNOTAVAILABLE},
        {&IID_IUnknown, CLASS_E_CLASSNOTAVAILABLE},
    };
    for (const auto& c : cases) {
        // out starts as a non-null sentinel, so the test can see that a failing call writes null
        // into it rather than leaving it unchanged.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.expected, getClassObject(*c.clsid, IID_IClassFactory, &out));
        // Only the successful case returns an object that must be released. Every failing case
        // must have nulled the output.
        if (SUCCEEDED(c.expected))
            static_cast<IUnknown*>(out)->Release();
        else
            EXPECT_EQ(nullptr, out);
    }
    // A null output pointer must give E_POINTER, and asking the class object for IDispatch must
    // give E_NOINTERFACE with out nulled.
    EXPECT_EQ(E_POINTER, getClassObject(CLSID_QuorvelStrovi, IID_IClassFactory, nullptr));
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, getClassObject(CLSID_QuorvelStrovi, IID_IDispatch, &out));
    EXPECT_EQ(nullptr, out);
}

TEST_F(ComServerTest, FactoryIsMadeOnceAndKeptWithoutHoldingTheModule) {
    atl::CComPtr<IClassFactory> first = DriverFactory();
    atl::CComPtr<IClassFactory> second = DriverFactory();
    // Equal pointers show that both calls return the same cached factory.
    EXPECT_EQ(first.Get(), second.Get());
    // While references to the factory live, the module refuses to unload. After both are released,
    // S_OK shows that the cached factory holds no module reference of its own.
    EXPECT_EQ(S_FALSE, canUnloadNow());
    first.Release();
    second.Release();
    EXPECT_EQ(S_OK, canUnloadNow());
}

TEST_F(ComServerTest, ModuleStaysWhileAnObjectOrAServerLockLives) {
    atl::CComPtr<IClassFactory> factory = DriverFactory();
    atl::CComPtr<IUnknown> object;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)));
    // The server lock is counted apart from object references, so it outlives the factory that
    // took it.
    EXPECT_EQ(S_OK, factory->LockServer(TRUE));
    factory.Release();
    EXPECT_EQ(S_FALSE, canUnloadNow());  // object and lock
    object.Release();
    EXPECT_EQ(S_FALSE, canUnloadNow());  // lock
    // A freshly fetched factory undoes the lock taken through the released one.
    factory = DriverFactory();
    EXPECT_EQ(S_OK, factory->LockServer(FALSE));
    factory.Release();
    EXPECT_EQ(S_OK, canUnloadNow());
}

TEST_F(ComServerTest, FactoryAggregationRules) {
    atl::CComPtr<IClassFactory> factory = DriverFactory();
    COuterUnknown outer;
    void* out = reinterpret_cast<void*>(1);
    // An outer unknown may ask only for IUnknown. Asking for another interface is refused and out
    // is nulled.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(&outer, IID_ISupportErrorInfo, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(E_POINTER, factory->CreateInstance(nullptr, IID_IUnknown, nullptr));

    // The inner object's IUnknown goes into outer.inner. The next QueryInterface through outer
    // expects ISupportErrorInfo to be reachable from it.
    ASSERT_EQ(S_OK, factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)));
    ISupportErrorInfo* errorInfo = nullptr;
    ASSERT_EQ(S_OK, outer.QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&errorInfo)));
    IUnknown* identity = nullptr;
    ASSERT_EQ(S_OK, errorInfo->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
    // Asking an inner interface for IUnknown must return the outer object, which is the identity
    // rule of aggregation.
    EXPECT_EQ(static_cast<IUnknown*>(&outer), identity);
    identity->Release();
    errorInfo->Release();
    // Once both interfaces are released, only the test's own reference remains on outer. This
    // shows that references taken through the inner's interfaces were counted on outer.
    EXPECT_EQ(1u, outer.refs);
    // Releasing the inner IUnknown must drop its last reference and return zero.
    EXPECT_EQ(0u, outer.inner->Release());
}

TEST_F(ComServerTest, DriverObjectReportsWhichInterfacesCarryErrorInformation) {
    atl::CComPtr<IClassFactory> factory = DriverFactory();
    atl::CComPtr<ISupportErrorInfo> errorInfo;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_ISupportErrorInfo, reinterpret_cast<void**>(&errorInfo)));
    // IUnknown carries no error information, while IProvideClassInfo and the driver's own
    // interface do.
    EXPECT_EQ(S_FALSE, errorInfo->InterfaceSupportsErrorInfo(IID_IUnknown));
    EXPECT_EQ(S_OK, errorInfo->InterfaceSupportsErrorInfo(IID_IProvideClassInfo));
    EXPECT_EQ(S_OK, errorInfo->InterfaceSupportsErrorInfo(IID_IQuorvelStrovi));
}

}  // namespace
