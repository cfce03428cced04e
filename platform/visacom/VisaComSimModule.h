#pragma once
// The module object of visacomsim.dll: the three creatable classes, their cached class factories,
// creation under the test controls (logged, and failing when a test asks), and registration.
#include <windows.h>
#include <atomic>
#include "AtlModule.h"
#include "ComClassFactory.h"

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
    ~CVisaComSimModule() override;

    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out) noexcept;
    HRESULT RegisterServer() noexcept;
    HRESULT UnregisterServer() noexcept;

    static HMODULE ResourceModule() noexcept;

private:
    HRESULT ApplyClassScripts(bool registering) noexcept;

    std::atomic<atl::CComClassFactory*> m_factories[ClassCount] = {};
};

extern CVisaComSimModule g_visaComSimModule;

}  // namespace visacom
