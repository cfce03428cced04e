/*
 * Registers a class factory for CLSID_ConfigStore in this process only. Each CreateInstance makes
 * a fresh CConfigStore bound to the same shared contents, so every store object reads from and
 * logs into one CStoreContents. The destructor revokes the registration by its cookie.
 */
#include "StoreRegistration.h"
#include "ComInterfaceMap.h"
#include "ComPtr.h"
#include "ConfigStore.h"

namespace iviconfig {

namespace {

// Makes store objects over one set of contents.
class CStoreClassFactory : public CStoreObject, public IClassFactory {
public:
    virtual ~CStoreClassFactory() = default;

    BEGIN_COM_MAP(CStoreClassFactory)
    COM_INTERFACE_ENTRY(IClassFactory)
    END_COM_MAP()

    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** out) override {
        return Serve(L"IClassFactory.CreateInstance", [&] {
            RequireOut(out);
            // RequireOut has already cleared *out, so the caller gets null when aggregation is
            // refused.
            if (outer) return CLASS_E_NOAGGREGATION;
            atl::CComPtr<IConfigStore> store;
            HRESULT hr = CreateObject<CConfigStore>(&store, [&](CConfigStore& object) { object.Bind(m_store); });
            if (FAILED(hr)) return hr;
            return store->QueryInterface(iid, out);
        });
    }
    // Does nothing; how long the factory is reachable depends only on the registration object.
    STDMETHOD(LockServer)(BOOL) override { return S_OK; }
};

}  // namespace

CStoreRegistration::CStoreRegistration(std::shared_ptr<CStoreContents> contents) {
    atl::CComPtr<IClassFactory> factory;
    atl::ThrowIfFailed(
        CreateObject<CStoreClassFactory>(&factory, [&](CStoreClassFactory& object) { object.Bind(contents); }));
    atl::ThrowIfFailed(::CoRegisterClassObject(CLSID_ConfigStore, factory, CLSCTX_INPROC_SERVER,
                                               REGCLS_MULTIPLEUSE, &m_cookie));
}

CStoreRegistration::~CStoreRegistration() { ::CoRevokeClassObject(m_cookie); }

}  // namespace iviconfig
