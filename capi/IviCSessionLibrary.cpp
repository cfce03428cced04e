/*
 * Binds the nine IviSession functions from ivicsession.dll in the folder of the module holding
 * this code, once per process, and forwards each call through the bound pointer. The constructor
 * finds this module from an address inside it, builds the library path beside it, loads it, and
 * looks up every export. Only when all nine resolve is m_module set, and each wrapper tests
 * m_module alone, so a partial binding behaves exactly like no library at all.
 */
#include "capi/IviCSessionLibrary.h"

#include <string>
#include <type_traits>

namespace {

// Returned by every wrapper while the library is not bound.
constexpr ViStatus Unavailable = static_cast<ViStatus>(0xBFFA0000UL);

// The full path of the library beside the module that holds this code; empty when unknown.
std::wstring LibraryPathBesideThisModule() noexcept {
    HMODULE self = nullptr;
    // Passing the address of a function here identifies the module containing this code, whichever
    // process loaded it; the unchanged reference count means no matching release is needed.
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR>(&LibraryPathBesideThisModule), &self)) {
        return {};
    }
    try {
        // Starts with MAX_PATH characters and grows only for longer paths.
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = ::GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
            if (length == 0) return {};
            // A length equal to the buffer size means the name was cut short, so the buffer is
            // doubled and the call repeated; e.g. 260, then 520.
            if (length < path.size()) {
                path.resize(length);
                break;
            }
            path.resize(path.size() * 2);
        }
        // Keeps the folder with its trailing separator; with no separator, npos + 1 wraps to 0 and
        // only the file name remains.
        path.resize(path.find_last_of(L"\\/") + 1);
        return path + L"ivicsession.dll";
    } catch (...) {
        return {};
    }
}

}  // namespace

const CIviCSessionLibrary& CIviCSessionLibrary::Instance() {
    static const CIviCSessionLibrary library;
    return library;
}

CIviCSessionLibrary::CIviCSessionLibrary() noexcept {
    const std::wstring path = LibraryPathBesideThisModule();
    // The library stays loaded for the life of the process: sessions outlive any one caller.
    HMODULE module = path.empty() ? nullptr : ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) return;
    // Stores the looked-up export in the member passed in, cast to that member's own pointer type,
    // and says whether it was found.
    const auto find = [module](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
            reinterpret_cast<void*>(::GetProcAddress(module, name)));
        return function != nullptr;
    };
    // The && chain stops at the first missing export, leaving the later pointers null; m_module
    // stays null as well.
    if (find(m_new, "IviSession_New") && find(m_dispose, "IviSession_Dispose") &&
        find(m_setDataPtr, "IviSession_SetDataPtr") && find(m_getDataPtr, "IviSession_GetDataPtr") &&
        find(m_lock, "IviSession_Lock") && find(m_unlock, "IviSession_Unlock") &&
        find(m_setError, "IviSession_SetError") && find(m_getError, "IviSession_GetError") &&
        find(m_clearError, "IviSession_ClearError")) {
        m_module = module;
    }
}

// Testing m_module suffices because it is set only after all nine pointers resolved.
ViStatus CIviCSessionLibrary::New(ViSession* vi) const noexcept { return m_module ? m_new(vi) : Unavailable; }

ViStatus CIviCSessionLibrary::Dispose(ViSession vi) const noexcept { return m_module ? m_dispose(vi) : Unavailable; }

ViStatus CIviCSessionLibrary::SetDataPtr(ViSession vi, ViAddr data) const noexcept {
    return m_module ? m_setDataPtr(vi, data) : Unavailable;
}

ViStatus CIviCSessionLibrary::GetDataPtr(ViSession vi, ViAddr* data) const noexcept {
    return m_module ? m_getDataPtr(vi, data) : Unavailable;
}

ViStatus CIviCSessionLibrary::Lock(ViSession vi, ViBoolean* callerHasLock) const noexcept {
    return m_module ? m_lock(vi, callerHasLock) : Unavailable;
}

ViStatus CIviCSessionLibrary::Unlock(ViSession vi, ViBoolean* callerHasLock) const noexcept {
    return m_module ? m_unlock(vi, callerHasLock) : Unavailable;
}

ViStatus CIviCSessionLibrary::SetError(ViSession vi, ViStatus code, ViConstString description) const noexcept {
    return m_module ? m_setError(vi, code, description) : Unavailable;
}

ViStatus CIviCSessionLibrary::GetError(ViSession vi, ViInt32 bufferSize, ViStatus* code,
                                       ViChar description[]) const noexcept {
    // bufferSize, code and description go to the library as given.
    return m_module ? m_getError(vi, bufferSize, code, description) : Unavailable;
}

ViStatus CIviCSessionLibrary::ClearError(ViSession vi) const noexcept {
    return m_module ? m_clearError(vi) : Unavailable;
}
