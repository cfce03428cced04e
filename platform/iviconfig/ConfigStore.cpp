/*
 * Implements the store component and its software-module collection. Each COM method runs its work
 * as a lambda through Serve, under the member name it reports. Failures either come back as an
 * HRESULT or are raised through ThrowHResult or RequireOut. All objects made from the store share
 * its data through m_store. The locations can be read at any time, but the session lookup and the
 * module collection need Deserialize to have marked the store loaded first; before that they fail
 * with IVICONFIGSIM_E_NOT_LOADED.
 */
#include "ConfigStore.h"
#include <string_view>

namespace iviconfig {

namespace {

// A null BSTR reads as empty: SysStringLen gives 0 for null, and the pointer is replaced so the
// view never holds null.
std::wstring_view View(BSTR text) noexcept { return {text ? text : L"", ::SysStringLen(text)}; }

void RequireLoaded(const CStoreContents& store) {
    if (!store.IsLoaded()) atl::ThrowHResult(IVICONFIGSIM_E_NOT_LOADED);
}

// The software modules of the store, by name.
class CSoftwareModules : public CStoreObject, public IConfigSoftwareModules {
public:
    virtual ~CSoftwareModules() = default;

    BEGIN_COM_MAP(CSoftwareModules)
    COM_INTERFACE_ENTRY(IConfigSoftwareModules)
    END_COM_MAP()

    STDMETHOD(get_Item)(VARIANT key, IConfigSoftwareModule** item) override {
        return Serve(L"IConfigSoftwareModules.Item", [&] {
            RequireOut(item);
            // This collection accepts only names; a numeric index gives DISP_E_TYPEMISMATCH,
            // unlike the data-component collection.
            if (V_VT(&key) != VT_BSTR) atl::ThrowHResult(DISP_E_TYPEMISMATCH);
            const CSoftwareModule* module = m_store->FindModule(View(V_BSTR(&key)));
            if (!module) return IVICONFIGSIM_E_NOT_FOUND;
            return CreateSoftwareModule(m_store, *module, item);
        });
    }
};

}  // namespace

HRESULT CreateSoftwareModules(const StoreReference& store, IConfigSoftwareModules** out) {
    return CreateObject<CSoftwareModules>(out, [&](CSoftwareModules& modules) { modules.Bind(store); });
}

STDMETHODIMP CConfigStore::get_ProcessDefaultLocation(BSTR* location) {
    return Serve(L"IConfigStore.ProcessDefaultLocation",
               [&] { return CopyText(m_store->processDefaultLocation, location); });
}

STDMETHODIMP CConfigStore::get_MasterLocation(BSTR* location) {
    return Serve(L"IConfigStore.MasterLocation", [&] { return CopyText(m_store->masterLocation, location); });
}

STDMETHODIMP CConfigStore::Deserialize(BSTR location) {
    return Serve(L"IConfigStore.Deserialize", [&] {
        // Only the exact location the store already holds loads, compared case-sensitively; an
        // empty or different text gives ERROR_FILE_NOT_FOUND and leaves the loaded state as it
        // was.
        if (View(location).empty() || View(location) != m_store->location)
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        m_store->SetLoaded();
        return S_OK;
    });
}

STDMETHODIMP CConfigStore::GetDriverSession(BSTR name, IConfigDriverSession** session) {
    return Serve(L"IConfigStore.GetDriverSession", [&] {
        RequireOut(session);
        // The loaded check comes after the out-pointer check, so a null out pointer is reported
        // first.
        RequireLoaded(*m_store);
        const CDriverSession* found = m_store->FindSession(View(name));
        if (!found) return IVICONFIGSIM_E_NOT_FOUND;
        return CreateDriverSession(m_store, *found, session);
    });
}

STDMETHODIMP CConfigStore::get_SoftwareModules(IConfigSoftwareModules** modules) {
    return Serve(L"IConfigStore.SoftwareModules", [&] {
        RequireOut(modules);
        RequireLoaded(*m_store);
        return CreateSoftwareModules(m_store, modules);
    });
}

STDMETHODIMP CConfigStore::GetRunningClass(CLSID*) { return E_NOTIMPL; }

// Run only reports success, and IsRunning always answers TRUE.
STDMETHODIMP CConfigStore::Run(IBindCtx*) {
    return Serve(L"IRunnableObject.Run", [] { return S_OK; });
}

STDMETHODIMP_(BOOL) CConfigStore::IsRunning() { return TRUE; }

STDMETHODIMP CConfigStore::LockRunning(BOOL, BOOL) { return E_NOTIMPL; }

STDMETHODIMP CConfigStore::SetContainedObject(BOOL) { return E_NOTIMPL; }

}  // namespace iviconfig
