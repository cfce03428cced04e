// Entry point and COM server exports of qvstrovi.dll.
#include <windows.h>
#include <ole2.h>
#include "core/QuorvelStroviModule.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    // Only a module whose static set-up failed refuses to load.
    if (reason == DLL_PROCESS_ATTACH) return SUCCEEDED(g_quorvelStroviModule.InitResult());
    return TRUE;
}

STDAPI DllCanUnloadNow() { return g_quorvelStroviModule.GetLockCount() == 0 ? S_OK : S_FALSE; }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
    return g_quorvelStroviModule.GetClassObject(clsid, iid, out);
}

STDAPI DllRegisterServer() { return g_quorvelStroviModule.RegisterServer(); }

STDAPI DllUnregisterServer() { return g_quorvelStroviModule.UnregisterServer(); }

STDAPI DllInstall(BOOL install, LPCWSTR commandLine) {
    // Only the whole word "user", in any case, selects per-user registration.
    if (commandLine && ::CompareStringOrdinal(commandLine, -1, L"user", -1, TRUE) == CSTR_EQUAL)
        g_quorvelStroviModule.SetPerUser();
    if (!install) return g_quorvelStroviModule.UnregisterServer();
    HRESULT hr = g_quorvelStroviModule.RegisterServer();
    if (FAILED(hr)) g_quorvelStroviModule.UnregisterServer();
    return hr;
}
