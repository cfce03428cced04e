// Entry point and COM server exports of visacomsim.dll.
#include <windows.h>
#include <ole2.h>
#include "VisaComSimModule.h"

using visacom::g_visaComSimModule;

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    // A failed module initialization makes DLL_PROCESS_ATTACH return FALSE, and the DLL does not
    // load.
    if (reason == DLL_PROCESS_ATTACH) return SUCCEEDED(g_visaComSimModule.InitResult());
    return TRUE;
}

// S_FALSE keeps the DLL loaded while the module's lock count is above zero.
STDAPI DllCanUnloadNow() { return g_visaComSimModule.GetLockCount() == 0 ? S_OK : S_FALSE; }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
    return g_visaComSimModule.GetClassObject(clsid, iid, out);
}

STDAPI DllRegisterServer() { return g_visaComSimModule.RegisterServer(); }

STDAPI DllUnregisterServer() { return g_visaComSimModule.UnregisterServer(); }
