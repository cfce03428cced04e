#pragma once
// The module object of visacomsim.dll: the three creatable classes, their cached class factories,
// creation under the test controls (logged, and failing when a test asks), and registration.
#include <windows.h>
#include "AtlModule.h"
#include "ClassFactoryCache.h"

namespace visacom {

struct CClassEntry {
    const CLSID* clsid;
    const wchar_t* name;  // as the call log shows it: "Create <name>"
    UINT registryScriptId;
    atl::ComCreatorFunction creator;
};

class CVisaComSimModule : public atl::CAtlModule {
public:
    static constexpr size_t ClassCount = 3;

    CVisaComSimModule() noexcept = default;

    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out) noexcept;
    HRESULT RegisterServer() noexcept;
    HRESULT UnregisterServer() noexcept;

    static HMODULE ResourceModule() noexcept;

private:
    HRESULT ApplyClassScripts(bool registering) noexcept;

    atl::CClassFactoryCache<ClassCount> m_factories;
};

extern CVisaComSimModule g_visaComSimModule;

}  // namespace visacom
