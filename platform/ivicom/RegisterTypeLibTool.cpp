// regtypelib <file.tlb> [/u]: registers (or unregisters) a stand-alone type library file.
#include <windows.h>
#include <oleauto.h>
#include <cstdio>
#include <cwchar>

// Exit codes are 2 for a usage error, 1 for any failing HRESULT and 0 for success.
int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fwprintf(stderr, L"usage: regtypelib <file.tlb> [/u]\n");
        return 2;
    }
    // Only an exact lowercase "/u" as the second argument unregisters; any other extra argument
    // means register.
    const bool unregister = argc > 2 && std::wcscmp(argv[2], L"/u") == 0;
    ITypeLib* library = nullptr;
    HRESULT hr = ::LoadTypeLibEx(argv[1], REGKIND_NONE, &library);
    if (SUCCEEDED(hr)) {
        if (unregister) {
            TLIBATTR* attributes = nullptr;
            hr = library->GetLibAttr(&attributes);
            if (SUCCEEDED(hr)) {
                // Unregistration uses the identity read from the file, namely GUID, version, LCID
                // and SYSKIND, not the file path.
                hr = ::UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                                         attributes->lcid, attributes->syskind);
                library->ReleaseTLibAttr(attributes);
            }
        } else {
            hr = ::RegisterTypeLib(library, argv[1], nullptr);
        }
        library->Release();
    }
    // The failing HRESULT is printed as eight hex digits after the file name.
    if (FAILED(hr)) std::fwprintf(stderr, L"regtypelib %ls: 0x%08lx\n", argv[1], static_cast<unsigned long>(hr));
    return FAILED(hr) ? 1 : 0;
}
