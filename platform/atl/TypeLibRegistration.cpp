/*
 * Registers and unregisters the type library embedded in a module. The library is loaded from the
 * module's own file path with REGKIND_NONE, so nothing is written to the registry until one of the
 * explicit registration calls runs. When perUser is set, the per-user OLEAUT32 functions are
 * looked up at run time; if they are missing, the machine-wide functions run instead, as they do
 * when perUser is false. Registration runs inside ComGuard and passes the folder of the library's
 * help file as the help directory. Unregistration reads the library's GUID, version, LCID and
 * SYSKIND and unregisters by those.
 */
#include "TypeLibRegistration.h"
#include <oleauto.h>
#include <string>
#include "ComBSTR.h"
#include "ComPtr.h"

namespace atl {
namespace {

using RegisterForUserFunction = HRESULT(WINAPI*)(ITypeLib*, OLECHAR*, OLECHAR*);
using UnRegisterForUserFunction = HRESULT(WINAPI*)(REFGUID, WORD, WORD, LCID, SYSKIND);

// Older OLEAUT32 versions lack the per-user functions, so they are looked up at run time.
template <class Function>
Function FindOleAutFunction(const char* name) noexcept {
    // GetModuleHandleW never loads the DLL, so if oleaut32 is not already in the process the
    // result is null and the caller falls back to the machine-wide function.
    HMODULE oleaut = ::GetModuleHandleW(L"oleaut32.dll");
    // The cast goes through void* to turn FARPROC into the requested pointer type; an export that
    // is absent gives nullptr.
    return oleaut ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(oleaut, name))) : nullptr;
}

// path is handed back as well, because the registration calls record the file the library was
// loaded from.
HRESULT LoadModuleTypeLib(HMODULE module, CComPtr<ITypeLib>& library, wchar_t (&path)[MAX_PATH]) noexcept {
    HRESULT hr = GetModulePath(module, path);
    if (FAILED(hr)) return hr;
    return ::LoadTypeLibEx(path, REGKIND_NONE, &library);
}

}  // namespace

HRESULT GetModulePath(HMODULE module, wchar_t (&path)[MAX_PATH]) noexcept {
    DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0) return HRESULT_FROM_WIN32(::GetLastError());
    // On truncation GetModuleFileNameW returns MAX_PATH, so a 300-character path gives 260 here
    // and is reported as ERROR_INSUFFICIENT_BUFFER rather than used cut short.
    if (length >= MAX_PATH) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    return S_OK;
}

HRESULT RegisterModuleTypeLib(HMODULE module, bool perUser) noexcept {
    return ComGuard([&]() -> HRESULT {
        wchar_t path[MAX_PATH];
        CComPtr<ITypeLib> library;
        HRESULT hr = LoadModuleTypeLib(module, library, path);
        if (FAILED(hr)) return hr;

        // The help directory is the folder of the library's help file, when it names one.
        CComBSTR helpFile;
        std::wstring helpDirectory;
        // Index -1 asks for the library's own documentation, and only the help file is requested;
        // a failed call or an empty name leaves helpDirectory empty.
        if (SUCCEEDED(library->GetDocumentation(-1, nullptr, nullptr, nullptr, &helpFile)) && helpFile.Length()) {
            std::wstring_view file = helpFile.View();
            auto slash = file.find_last_of(L"\\/");
            // For example, "C:\Help\lib.chm" gives "C:\Help"; a bare file name with no slash
            // leaves the directory empty.
            if (slash != std::wstring_view::npos) helpDirectory.assign(file.substr(0, slash));
        }
        // An empty directory is passed as nullptr rather than as an empty string.
        OLECHAR* directory = helpDirectory.empty() ? nullptr : helpDirectory.data();

        if (perUser) {
            if (auto registerForUser = FindOleAutFunction<RegisterForUserFunction>("RegisterTypeLibForUser"))
                return registerForUser(library, path, directory);
        }
        return ::RegisterTypeLib(library, path, directory);
    });
}

HRESULT UnRegisterModuleTypeLib(HMODULE module, bool perUser) noexcept {
    wchar_t path[MAX_PATH];
    CComPtr<ITypeLib> library;
    HRESULT hr = LoadModuleTypeLib(module, library, path);
    if (FAILED(hr)) return hr;
    TLIBATTR* attributes = nullptr;
    // GetLibAttr hands back memory owned by the library, so the needed fields are copied out
    // before ReleaseTLibAttr frees it.
    hr = library->GetLibAttr(&attributes);
    if (FAILED(hr)) return hr;
    const TLIBATTR a = *attributes;
    library->ReleaseTLibAttr(attributes);
    if (perUser) {
        if (auto unregisterForUser = FindOleAutFunction<UnRegisterForUserFunction>("UnRegisterTypeLibForUser"))
            return unregisterForUser(a.guid, a.wMajorVerNum, a.wMinorVerNum, a.lcid, a.syskind);
    }
    return ::UnRegisterTypeLib(a.guid, a.wMajorVerNum, a.wMinorVerNum, a.lcid, a.syskind);
}

}  // namespace atl
