/*
 * Serves the DLL's COM entry points from a fixed two-entry object map, whose positions are also
 * the slots of the module's class factory cache. Registration applies registry scripts stored as
 * resources in the module that holds this code. Registering writes the AppID script, then each
 * class's script, then the type library, and unregistering undoes them in the reverse order. Both
 * run under the system locale, and each stops at the first failed step and returns its HRESULT.
 */
#include "core/QuorvelStroviModule.h"
#include <array>
#include <string_view>
#include "ComObject.h"
#include "RegistryScript.h"
#include "TypeLibRegistration.h"
#include "dcpwr/QuorvelStrovi.h"
#include "QuorvelStroviLib.h"

CQuorvelStroviModule g_quorvelStroviModule;

namespace {

// Built once on first use. Entry i is factory slot i, so the size of the map must stay equal to
// the module's ClassCount.
const std::array<CObjectMapEntry, 2>& ObjectMap() {
    static const std::array<CObjectMapEntry, 2> map = {{
        {&CLSID_QuorvelStrovi, 102, &QuorvelStrovi::CreateInstance},
        {&CLSID_QuorvelStroviOutputChannel, 103, nullptr},
    }};
    return map;
}

// Registration texts are written in the system locale whatever the caller's thread uses.
class CSystemLocaleScope {
public:
    // Saves the thread's current locale before switching, and the destructor puts it back; copying
    // is deleted so the restore happens exactly once.
    CSystemLocaleScope() noexcept : m_saved(::GetThreadLocale()) { ::SetThreadLocale(LOCALE_SYSTEM_DEFAULT); }
    CSystemLocaleScope(const CSystemLocaleScope&) = delete;
    CSystemLocaleScope& operator=(const CSystemLocaleScope&) = delete;
    ~CSystemLocaleScope() { ::SetThreadLocale(m_saved); }

private:
    LCID m_saved;
};

}  // namespace

HMODULE CQuorvelStroviModule::ResourceModule() noexcept {
    // Finds the module from the address of this function's own code, so the answer is whichever
    // image contains it.
    return atl::ModuleOfAddress(reinterpret_cast<const void*>(&CQuorvelStroviModule::ResourceModule));
}

HRESULT CQuorvelStroviModule::GetClassObject(REFCLSID clsid, REFIID iid, void** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Every failure returns with *out already null, and a module whose initialization failed hands
    // out no class object.
    if (FAILED(InitResult())) return E_UNEXPECTED;
    const auto& map = ObjectMap();
    for (size_t i = 0; i < map.size(); ++i) {
        // The output channel entry has no creator, so a request for its CLSID falls through to
        // CLASS_E_CLASSNOTAVAILABLE.
        if (!map[i].creator || !IsEqualCLSID(clsid, *map[i].clsid)) continue;
        return m_factories.QueryFactory(i, map[i].creator, StaticDataLock(), iid, out);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CQuorvelStroviModule::ApplyClassScripts(bool registering) noexcept {
    wchar_t modulePath[MAX_PATH];
    HRESULT hr = atl::GetModulePath(ResourceModule(), modulePath);
    if (FAILED(hr)) return hr;
    // The scripts are expanded with two placeholders: MODULE becomes the full module path and
    // APPID the module's AppID.
    const atl::RegistryReplacement replacements[] = {{L"MODULE", modulePath}, {L"APPID", AppId}};
    // Classes have no component categories to (un)register, so each class is its script alone.
    for (const CObjectMapEntry& entry : ObjectMap()) {
        hr = atl::ApplyRegistryScriptResource(ResourceModule(), entry.registryScriptId, registering, replacements,
                                              m_perUser);
        // The first failing class script ends the loop, so later classes are left untouched in
        // either direction.
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CQuorvelStroviModule::RegisterServer() noexcept {
    CSystemLocaleScope locale;
    const atl::RegistryReplacement appReplacements[] = {{L"APPID", AppId}};
    HRESULT hr = atl::ApplyRegistryScriptResource(ResourceModule(), AppIdScriptId, true, appReplacements, m_perUser);
    if (SUCCEEDED(hr)) hr = ApplyClassScripts(true);
    if (SUCCEEDED(hr)) hr = atl::RegisterModuleTypeLib(ResourceModule(), m_perUser);
    return hr;
}

HRESULT CQuorvelStroviModule::UnregisterServer() noexcept {
    CSystemLocaleScope locale;
    HRESULT hr = ApplyClassScripts(false);
    if (SUCCEEDED(hr)) hr = atl::UnRegisterModuleTypeLib(ResourceModule(), m_perUser);
    if (SUCCEEDED(hr)) {
        const atl::RegistryReplacement appReplacements[] = {{L"APPID", AppId}};
        hr = atl::ApplyRegistryScriptResource(ResourceModule(), AppIdScriptId, false, appReplacements, m_perUser);
    }
    return hr;
}
