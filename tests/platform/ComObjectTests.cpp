// The COM object layer: creation and destruction rules, reference counts, module locks, the
// interface map and aggregation.
#include <gtest/gtest.h>
#include <windows.h>
#include <ocidl.h>
#include "AtlModule.h"
#include "ComClassFactory.h"
#include "ComCoClass.h"
#include "ComInterfaceMap.h"
#include "ComObject.h"
#include "ComObjectRoot.h"
#include "ComPtr.h"
#include "OuterUnknown.h"

namespace {

// The module whose lock count the tests compare: creating a CComObject adds one lock, and its
// destruction removes it.
atl::CAtlModule g_testModule;

// Records what happened to the last sample object so that tests can look after it is gone.
struct SampleLog {
    // Stays -1 until FinalConstruct runs, then holds the object's count at that moment.
    LONG refCountInFinalConstruct = -1;
    int finalReleases = 0;
    int destructions = 0;
    // What FinalConstruct returns; a test sets a failure here to make creation fail.
    HRESULT finalConstructResult = S_OK;
};
SampleLog g_log;

const CLSID CLSID_Sample = {0x1f0e9a51, 0x2c3d, 0x4b5a, {0x9e, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}};

// IPersist derives from IUnknown and IPersistStream from IPersist: a base interface answered by
// the part of the derived one, as in the driver's map.
class Sample : public atl::CComObjectRootEx,
               public atl::CComCoClass<Sample, &CLSID_Sample>,
               public IPersistStream,
               public ISupportErrorInfo {
public:
    // Runs also after a failed FinalConstruct, where the test expects one destruction.
    virtual ~Sample() { ++g_log.destructions; }

    // IPersistStream comes first, so IUnknown is answered with that part, and COM_INTERFACE_ENTRY2
    // answers IPersist with the same pointer.
    BEGIN_COM_MAP(Sample)
    COM_INTERFACE_ENTRY(IPersistStream)
    COM_INTERFACE_ENTRY2(IPersist, IPersistStream)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    HRESULT FinalConstruct() {
        // The test expects 1 here: a reference is held across FinalConstruct and dropped again
        // before CreateInstance returns.
        g_log.refCountInFinalConstruct = m_dwRef;
        return g_log.finalConstructResult;
    }
    void FinalRelease() { ++g_log.finalReleases; }

    STDMETHOD(GetClassID)(CLSID* clsid) override {
        *clsid = CLSID_Sample;
        return S_OK;
    }
    STDMETHOD(IsDirty)() override { return S_FALSE; }
    STDMETHOD(Load)(IStream*) override { return E_NOTIMPL; }
    STDMETHOD(Save)(IStream*, BOOL) override { return E_NOTIMPL; }
    STDMETHOD(GetSizeMax)(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID) override { return S_OK; }

    // Lets tests read the count without AddRef or Release changing it.
    LONG RefCount() const { return m_dwRef; }
};

class ComObjectTest : public ::testing::Test {
protected:
    // The module is shared by all tests, so lock counts are compared with their value at each
    // test's start.
    void SetUp() override {
        g_log = SampleLog{};
        startLocks = g_testModule.GetLockCount();
    }
    LONG startLocks = 0;
};

// After creation the count is 0 and the caller must AddRef; the first Release back to 0 runs
// FinalRelease and the destructor once each and gives the lock back.
TEST_F(ComObjectTest, CreationHoldsOneReferenceDuringFinalConstructAndReturnsZero) {
    atl::CComObject<Sample>* object = nullptr;
    ASSERT_EQ(S_OK, atl::CComObject<Sample>::CreateInstance(&object));
    EXPECT_EQ(1, g_log.refCountInFinalConstruct);
    EXPECT_EQ(0, object->RefCount());
    EXPECT_EQ(startLocks + 1, g_testModule.GetLockCount());

    object->AddRef();
    EXPECT_EQ(0u, object->Release());
    EXPECT_EQ(1, g_log.finalReleases);
    EXPECT_EQ(1, g_log.destructions);
    EXPECT_EQ(startLocks, g_testModule.GetLockCount());
}

TEST_F(ComObjectTest, FailedFinalConstructDeletesTheObject) {
    g_log.finalConstructResult = E_ACCESSDENIED;
    // A non-null start value shows that the failed creation writes null.
    atl::CComObject<Sample>* object = reinterpret_cast<atl::CComObject<Sample>*>(1);
    EXPECT_EQ(E_ACCESSDENIED, atl::CComObject<Sample>::CreateInstance(&object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(1, g_log.destructions);
    EXPECT_EQ(startLocks, g_testModule.GetLockCount());
}

TEST_F(ComObjectTest, InterfaceMapAnswersInOrderWithOneIdentity) {
    atl::CComObject<Sample>* object = nullptr;
    ASSERT_EQ(S_OK, atl::CComObject<Sample>::CreateInstance(&object));
    atl::CComPtr<IUnknown> keep(object->GetUnknown());

    atl::CComPtr<IUnknown> unknown;
    atl::CComPtr<IPersist> persist;
    atl::CComPtr<IPersistStream> stream;
    atl::CComPtr<ISupportErrorInfo> errorInfo;
    ASSERT_EQ(S_OK, keep->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    ASSERT_EQ(S_OK, keep->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)));
    ASSERT_EQ(S_OK, keep->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&stream)));
    ASSERT_EQ(S_OK, keep->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&errorInfo)));
    // IUnknown is the first entry's part; the base interface is the derived one's part.
    EXPECT_EQ(static_cast<void*>(unknown.Get()), static_cast<void*>(stream.Get()));
    EXPECT_EQ(static_cast<void*>(persist.Get()), static_cast<void*>(stream.Get()));
    atl::CComPtr<IUnknown> fromErrorInfo;
    ASSERT_EQ(S_OK, errorInfo->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromErrorInfo)));
    EXPECT_EQ(unknown.Get(), fromErrorInfo.Get());
    // Six references: keep, the four queried pointers and fromErrorInfo, each adding one.
    EXPECT_EQ(6, object->RefCount());

    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, keep->QueryInterface(IID_IDispatch, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(E_POINTER, keep->QueryInterface(IID_IUnknown, nullptr));
}

TEST_F(ComObjectTest, FactoryCreatesStandAloneAndAggregatedObjects) {
    atl::CComObject<atl::CComClassFactory>* factoryObject = nullptr;
    ASSERT_EQ(S_OK, atl::CComObject<atl::CComClassFactory>::CreateInstance(&factoryObject));
    factoryObject->SetCreator(&Sample::CreateInstance);
    atl::CComPtr<IClassFactory> factory(factoryObject);

    // Stand-alone.
    atl::CComPtr<IPersist> persist;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IPersist, reinterpret_cast<void**>(&persist)));
    CLSID clsid{};
    EXPECT_EQ(S_OK, persist->GetClassID(&clsid));
    EXPECT_TRUE(IsEqualCLSID(CLSID_Sample, clsid));
    // Only persist held the created object, so this release destroys it: the first destruction.
    persist.Release();
    EXPECT_EQ(1, g_log.destructions);

    // An interface the class lacks: the new object is deleted and the out pointer cleared.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_IDispatch, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(2, g_log.destructions);

    // Aggregation: only IUnknown may be asked for; the inner object delegates to the outer.
    COuterUnknown outer;
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(&outer, IID_IPersist, &out));
    EXPECT_EQ(nullptr, out);
    // Neither refusal creates an object: the destruction count goes from 2 only to 3, and that one
    // is for the aggregated object.
    EXPECT_EQ(E_POINTER, factory->CreateInstance(nullptr, IID_IUnknown, nullptr));

    // outer.inner receives the inner object's own IUnknown, which keeps a count apart from the
    // outer object.
    ASSERT_EQ(S_OK, factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)));
    IPersist* aggregated = nullptr;
    ASSERT_EQ(S_OK, outer.QueryInterface(IID_IPersist, reinterpret_cast<void**>(&aggregated)));
    EXPECT_EQ(2u, outer.refs);  // the inner object's interface counts on the outer object
    IUnknown* controlling = nullptr;
    ASSERT_EQ(S_OK, aggregated->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&controlling)));
    // The aggregated interface answers IUnknown with the outer object, so the object has one
    // identity.
    EXPECT_EQ(static_cast<IUnknown*>(&outer), controlling);
    controlling->Release();
    aggregated->Release();
    EXPECT_EQ(1u, outer.refs);
    // Releasing the inner IUnknown ends the aggregated object: the third destruction and
    // FinalRelease.
    EXPECT_EQ(0u, outer.inner->Release());
    EXPECT_EQ(3, g_log.destructions);
    EXPECT_EQ(3, g_log.finalReleases);

    // The factory held a module lock of its own, and releasing it brings the count back to its
    // start.
    factory.Release();
    EXPECT_EQ(startLocks, g_testModule.GetLockCount());
}

TEST_F(ComObjectTest, LockServerCountsOnTheModule) {
    atl::CComObject<atl::CComClassFactory>* factoryObject = nullptr;
    ASSERT_EQ(S_OK, atl::CComObject<atl::CComClassFactory>::CreateInstance(&factoryObject));
    atl::CComPtr<IClassFactory> factory(factoryObject);
    // Read after the factory exists, so that the factory's own lock is already part of it.
    const LONG withFactory = g_testModule.GetLockCount();
    EXPECT_EQ(S_OK, factory->LockServer(TRUE));
    EXPECT_EQ(withFactory + 1, g_testModule.GetLockCount());
    EXPECT_EQ(S_OK, factory->LockServer(FALSE));
    EXPECT_EQ(withFactory, g_testModule.GetLockCount());
}

// A cached object's first reference stands for the cache and takes no module lock; each reference
// beyond it takes one.
TEST_F(ComObjectTest, CachedObjectLocksTheModuleOnlyForOutsideReferences) {
    atl::CComObjectCached<atl::CComClassFactory>* cached = nullptr;
    ASSERT_EQ(S_OK, atl::CComObjectCached<atl::CComClassFactory>::CreateInstance(&cached));
    cached->AddRef();  // the cache's own reference
    EXPECT_EQ(startLocks, g_testModule.GetLockCount());
    cached->AddRef();
    EXPECT_EQ(startLocks + 1, g_testModule.GetLockCount());
    cached->Release();
    EXPECT_EQ(startLocks, g_testModule.GetLockCount());
    // This last Release drops the cache's reference to 0.
    cached->Release();
}

}  // namespace
