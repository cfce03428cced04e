/*
 * Holds the module's class table and routes creation, class-object lookup and registration through
 * it. Each class's creator logs "Create <name>", then checks for a failure a test has set, and
 * only then creates the object, so a forced failure still leaves its log line. GetClassObject
 * matches the CLSID against the table and hands out a cached factory by table index. Registration
 * applies each class's registry script with the module path substituted, then registers or
 * unregisters the type library.
 */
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

// Declared ahead because CreateUnderControl, which the table points to, itself looks up names in
// the table.
const std::array<CClassEntry, CVisaComSimModule::ClassCount>& ClassMap();

template <class T>
HRESULT CreateUnderControl(IUnknown* outer, REFIID iid, void** out) noexcept {
    return atl::ComGuard([&]() -> HRESULT {
        const CLSID& clsid = T::GetObjectCLSID();
        for (const CClassEntry& entry : ClassMap()) {
            if (IsEqualCLSID(*entry.clsid, clsid)) Control().Log(std::wstring(L"Create ") + entry.name);
        }
        if (HRESULT failure = Control().CreationFailure(clsid); FAILED(failure)) {
            // On a forced failure the out pointer is nulled and T::CreateInstance is never called.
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

HMODULE CVisaComSimModule::ResourceModule() noexcept {
    // Takes the module that holds this function's own code, the DLL itself, rather than the
    // process's executable.
    return atl::ModuleOfAddress(reinterpret_cast<const void*>(&CVisaComSimModule::ResourceModule));
}

HRESULT CVisaComSimModule::GetClassObject(REFCLSID clsid, REFIID iid, void** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A failed module initialization refuses every class with E_UNEXPECTED, after the out pointer
    // has already been cleared.
    if (FAILED(InitResult())) return E_UNEXPECTED;
    const auto& map = ClassMap();
    for (size_t i = 0; i < map.size(); ++i) {
        if (!IsEqualCLSID(clsid, *map[i].clsid)) continue;
        // The table index doubles as the slot in the factory cache, so the order of the table's
        // entries fixes each class's slot.
        return m_factories.QueryFactory(i, map[i].creator, StaticDataLock(), iid, out);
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
        // Stops at the first failing script, so the classes after it are left untouched.
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CVisaComSimModule::RegisterServer() noexcept {
    HRESULT hr = ApplyClassScripts(true);
    // The type library is touched only when every class script succeeded.
    if (SUCCEEDED(hr)) hr = atl::RegisterModuleTypeLib(ResourceModule(), false);
    return hr;
}

HRESULT CVisaComSimModule::UnregisterServer() noexcept {
    HRESULT hr = ApplyClassScripts(false);
    if (SUCCEEDED(hr)) hr = atl::UnRegisterModuleTypeLib(ResourceModule(), false);
    return hr;
}

}  // namespace visacom
