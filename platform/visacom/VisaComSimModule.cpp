#include "VisaComSimModule.h"
#include <array>
#include <string>
#include "ComObject.h"
#include "FormattedIO488.h"
#include "RegistryScript.h"
#include "ResourceManager.h"
#include "SimControl.h"
#include "TypeLibRegistration.h"

namespace visacom {

CVisaComSimModule g_visaComSimModule;

namespace {

const std::array<CClassEntry, CVisaComSimModule::ClassCount>& ClassMap();

template <class T>
HRESULT CreateUnderControl(IUnknown* outer, REFIID iid, void** out) noexcept {
    return atl::ComGuard([&]() -> HRESULT {
        const CLSID& clsid = T::GetObjectCLSID();
        for (const CClassEntry& entry : ClassMap()) {
            if (IsEqualCLSID(*entry.clsid, clsid)) Control().Log(std::wstring(L"Create ") + entry.name);
        }
        if (HRESULT failure = Control().CreationFailure(clsid); FAILED(failure)) {
            if (out) *out = nullptr;
            return failure;
        }
        return T::CreateInstance(outer, iid, out);
    });
}

const std::array<CClassEntry, CVisaComSimModule::ClassCount>& ClassMap() {
    static const std::array<CClassEntry, CVisaComSimModule::ClassCount> map = {{
        {&CLSID_GlobalResourceManager, L"GlobalResourceManager", 101, &CreateUnderControl<CGlobalResourceManager>},
        {&CLSID_ResourceManager, L"ResourceManager", 102, &CreateUnderControl<CFallbackResourceManager>},
        {&CLSID_FormattedIO488, L"FormattedIO488", 103, &CreateUnderControl<CFormattedIO488>},
    }};
    return map;
}

}  // namespace

CVisaComSimModule::~CVisaComSimModule() {
    for (auto& factory : m_factories) {
        if (atl::CComClassFactory* cached = factory.exchange(nullptr)) cached->Release();
    }
}

HMODULE CVisaComSimModule::ResourceModule() noexcept {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&CVisaComSimModule::ResourceModule), &module);
    return module;
}

HRESULT CVisaComSimModule::GetClassObject(REFCLSID clsid, REFIID iid, void** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (FAILED(InitResult())) return E_UNEXPECTED;
    const auto& map = ClassMap();
    for (size_t i = 0; i < map.size(); ++i) {
        if (!IsEqualCLSID(clsid, *map[i].clsid)) continue;
        atl::CComClassFactory* factory = m_factories[i].load();
        if (!factory) {
            atl::CComCritSecLock lock(StaticDataLock());
            factory = m_factories[i].load();
            if (!factory) {
                atl::CComObjectCached<atl::CComClassFactory>* created = nullptr;
                HRESULT hr = atl::CComObjectCached<atl::CComClassFactory>::CreateInstance(&created);
                if (FAILED(hr)) return hr;
                created->SetCreator(map[i].creator);
                created->AddRef();  // the cache's own reference, kept until unload
                factory = created;
                m_factories[i].store(factory);
            }
        }
        return factory->QueryInterface(iid, out);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CVisaComSimModule::ApplyClassScripts(bool registering) noexcept {
    wchar_t modulePath[MAX_PATH];
    HRESULT hr = atl::GetModulePath(ResourceModule(), modulePath);
    if (FAILED(hr)) return hr;
    const atl::RegistryReplacement replacements[] = {{L"MODULE", modulePath}};
    for (const CClassEntry& entry : ClassMap()) {
        hr = atl::ApplyRegistryScriptResource(ResourceModule(), entry.registryScriptId, registering, replacements,
                                              false);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CVisaComSimModule::RegisterServer() noexcept {
    HRESULT hr = ApplyClassScripts(true);
    if (SUCCEEDED(hr)) hr = atl::RegisterModuleTypeLib(ResourceModule(), false);
    return hr;
}

HRESULT CVisaComSimModule::UnregisterServer() noexcept {
    HRESULT hr = ApplyClassScripts(false);
    if (SUCCEEDED(hr)) hr = atl::UnRegisterModuleTypeLib(ResourceModule(), false);
    return hr;
}

}  // namespace visacom
