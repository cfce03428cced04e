#include "capi/SessionBridge.h"

#include <objidl.h>
#include <cstdint>
#include "QuorvelStroviLib.h"
#include "capi/ComApartment.h"
#include "capi/IviCSessionLibrary.h"
#include "capi/StatusTables.h"

namespace {

// The session's lock for the scope of one lookup, released on every way out; a lock that was not
// taken is not released, so a failed lock never gives up a level that the caller holds.
class CSessionLookupLock {
public:
    explicit CSessionLookupLock(ViSession vi) noexcept
        : m_vi(vi), m_locked(vi != 0 && IviCSessionLibrary().Lock(vi, nullptr) == VI_SUCCESS) {}
    CSessionLookupLock(const CSessionLookupLock&) = delete;
    CSessionLookupLock& operator=(const CSessionLookupLock&) = delete;
    ~CSessionLookupLock() {
        if (m_locked) IviCSessionLibrary().Unlock(m_vi, nullptr);
    }

private:
    ViSession m_vi;
    bool m_locked;
};

}  // namespace

ViStatus SetSessionError(ViSession vi, ViStatus status, const char* text) noexcept {
    IviCSessionLibrary().SetError(vi, status, text);
    return status;
}

ViStatus GetDriverFromSession(ViSession vi, atl::CComPtr<IUnknown>& driver) {
    driver.Release();
    CSessionLookupLock lock(vi);
    if (FAILED(EnsureComInitialized())) return SetSessionError(vi, IVI_ERROR_CANNOT_RECOVER, "Could not initialize COM.");
    ViAddr data = nullptr;
    if (const ViStatus status = IviCSessionLibrary().GetDataPtr(vi, &data)) return status;
    // The table object is made for each lookup.
    atl::CComPtr<IGlobalInterfaceTable> table;
    if (FAILED(::CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_ALL, IID_IGlobalInterfaceTable,
                                  reinterpret_cast<void**>(&table)))) {
        return SetSessionError(vi, IVI_ERROR_CANNOT_RECOVER, "Could not access global interface table.");
    }
    const auto cookie = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(data));
    if (FAILED(table->GetInterfaceFromGlobal(cookie, IID_IUnknown, reinterpret_cast<void**>(&driver))) || !driver) {
        driver.Release();
        return SetSessionError(vi, IVI_ERROR_CANNOT_RECOVER,
                               "Could not retrieve pointer to IVI-COM driver from global interface table.");
    }
    return VI_SUCCESS;
}

ViStatus GetDriverOrTemporary(ViSession vi, atl::CComPtr<IUnknown>& driver) {
    if (vi != 0) return GetDriverFromSession(vi, driver);
    driver.Release();
    if (FAILED(EnsureComInitialized())) return UnlistedFailure;
    if (FAILED(::CoCreateInstance(CLSID_QuorvelStrovi, nullptr, CLSCTX_ALL, IID_IUnknown,
                                  reinterpret_cast<void**>(&driver))) ||
        !driver) {
        driver.Release();
        return UnlistedFailure;
    }
    return VI_SUCCESS;
}
