#pragma once
// The DLL's module object: the object map of the two COM classes, their cached class factories,
// the per-user registration switch, and registration and unregistration of the server.
#include <windows.h>
#include "AtlModule.h"
#include "ClassFactoryCache.h"

struct CObjectMapEntry {
    const CLSID* clsid;
    UINT registryScriptId;
    atl::ComCreatorFunction creator;  // null for a class that is registered but not creatable
};

class CQuorvelStroviModule : public atl::CAtlModule {
public:
    static constexpr UINT AppIdScriptId = 101;
    static constexpr const wchar_t* AppId = L"{5bcb6c29-6071-4d56-ba78-aee21ac57a18}";

    CQuorvelStroviModule() noexcept = default;

    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out) noexcept;
    HRESULT RegisterServer() noexcept;
    HRESULT UnregisterServer() noexcept;

    // Once on, registration writes for the current user for the rest of the process.
    void SetPerUser() noexcept { m_perUser = true; }
    bool IsPerUser() const noexcept { return m_perUser; }

    // The module that holds this code and its resources (the DLL, or a test program linking it).
    static HMODULE ResourceModule() noexcept;

private:
    HRESULT ApplyClassScripts(bool registering) noexcept;

    static constexpr size_t ClassCount = 2;
    atl::CClassFactoryCache<ClassCount> m_factories;
    bool m_perUser = false;
};

extern CQuorvelStroviModule g_quorvelStroviModule;
