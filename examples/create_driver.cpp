// Creates the driver through its ProgID, as a COM client application would.
#include <windows.h>
#include <objbase.h>
#include <cstdio>

int wmain() {
    HRESULT hr = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(hr)) {
        std::printf("CoInitializeEx failed: 0x%08lx\n", static_cast<unsigned long>(hr));
        return 1;
    }
    CLSID clsid{};
    hr = ::CLSIDFromProgID(L"QuorvelStrovi.QuorvelStrovi", &clsid);
    IUnknown* driver = nullptr;
    if (SUCCEEDED(hr)) hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&driver));
    if (SUCCEEDED(hr)) {
        wchar_t text[40] = {};
        ::StringFromGUID2(clsid, text, 40);
        std::printf("created QuorvelStrovi.QuorvelStrovi %ls\n", text);
        driver->Release();
    } else {
        std::printf("creating QuorvelStrovi.QuorvelStrovi failed: 0x%08lx\n", static_cast<unsigned long>(hr));
    }
    ::CoUninitialize();
    return FAILED(hr) ? 1 : 0;
}
