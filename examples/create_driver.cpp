// Creates the driver through its ProgID, as a COM client application would, and shows its identity.
#include <windows.h>
#include <objbase.h>
#include <cstdio>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "QuorvelStroviLib.h"

namespace {

// Reads one BSTR property through the getter passed as a member pointer, so every identity
// property is printed the same way. A failed getter prints its HRESULT in hex in place of a value.
void PrintProperty(const char* name, HRESULT (STDMETHODCALLTYPE IIviDriverIdentity::*getter)(BSTR*),
                   IIviDriverIdentity* identity) {
    atl::CComBSTR value;
    const HRESULT hr = (identity->*getter)(&value);
    // A successful getter may still leave a null BSTR, and that is printed as an empty text.
    if (SUCCEEDED(hr))
        std::printf("  %-26s %ls\n", name, value.Get() ? value.Get() : L"");
    else
        std::printf("  %-26s failed: 0x%08lx\n", name, static_cast<unsigned long>(hr));
}

}  // namespace

int wmain() {
    // CoUninitialize is called further down only when this succeeds, because the failure path
    // returns before it.
    HRESULT hr = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(hr)) {
        std::printf("CoInitializeEx failed: 0x%08lx\n", static_cast<unsigned long>(hr));
        return 1;
    }
    {
        CLSID clsid{};
        // The identity is declared inside the inner block, so its reference is released when the
        // block ends, before CoUninitialize runs.
        atl::CComPtr<IIviDriverIdentity> identity;
        // CoCreateInstance runs only when the ProgID resolved. The driver is asked for as an
        // in-process server.
        hr = ::CLSIDFromProgID(L"QuorvelStrovi.QuorvelStrovi", &clsid);
        if (SUCCEEDED(hr))
            hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IIviDriverIdentity,
                                    reinterpret_cast<void**>(&identity));
        if (SUCCEEDED(hr)) {
            std::printf("created QuorvelStrovi.QuorvelStrovi\n");
            PrintProperty("Identifier", &IIviDriverIdentity::get_Identifier, identity);
            PrintProperty("Vendor", &IIviDriverIdentity::get_Vendor, identity);
            PrintProperty("Description", &IIviDriverIdentity::get_Description, identity);
            PrintProperty("Revision", &IIviDriverIdentity::get_Revision, identity);
            PrintProperty("SupportedInstrumentModels", &IIviDriverIdentity::get_SupportedInstrumentModels, identity);
        } else {
            std::printf("creating QuorvelStrovi.QuorvelStrovi failed: 0x%08lx\n", static_cast<unsigned long>(hr));
        }
    }
    ::CoUninitialize();
    // hr holds the first failure of ProgID lookup or creation. Failures of the property reads
    // leave the exit code at 0.
    return FAILED(hr) ? 1 : 0;
}
