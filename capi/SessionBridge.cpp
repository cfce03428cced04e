/*
 * Finds the COM driver of a C session through the global interface table, under the session's
 * lock, or makes an unlocked temporary driver for session 0. GetDriverFromSession takes the lock
 * inside CSessionDriver first. LookUpDriver then reads the cookie from the session's data pointer
 * and fetches the interface. Any failure gives back both the reference and the lock.
 */
#include "capi/SessionBridge.h"

#include <objidl.h>
#include <cstdint>
#include "QuorvelStroviLib.h"
#include "capi/ComApartment.h"
#include "capi/IviCSessionLibrary.h"
#include "capi/StatusTables.h"

namespace {

// The driver that the session's cookie names; the caller holds the session's lock.
ViStatus LookUpDriver(ViSession vi, atl::CComPtr<IUnknown>& driver) {
    if (FAILED(EnsureComInitialized())) return SetSessionError(vi, IVI_ERROR_CANNOT_RECOVER, "Could not initialize COM.");
    ViAddr data = nullptr;
    if (const ViStatus status = IviCSessionLibrary().GetDataPtr(vi, &data)) return status;
    // The table object is made for each lookup.
    atl::CComPtr<IGlobalInterfaceTable> table;
    if (FAILED(::CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_ALL, IID_IGlobalInterfaceTable,
                                  reinterpret_cast<void**>(&table)))) {
        return SetSessionError(vi, IVI_ERROR_CANNOT_RECOVER, "Could not access global interface table.");
    }
    // Only the low 32 bits of the data pointer carry the cookie, which matches how the cookie was
    // stored when the session was made.
    const auto cookie = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(data));
    if (FAILED(table->GetInterfaceFromGlobal(cookie, IID_IUnknown, reinterpret_cast<void**>(&driver))) || !driver) {
        return SetSessionError(vi, IVI_ERROR_CANNOT_RECOVER,
                               "Could not retrieve pointer to IVI-COM driver from global interface table.");
    }
    return VI_SUCCESS;
}

}  // namespace

ViStatus SetSessionError(ViSession vi, ViStatus status, const char* text) noexcept {
    IviCSessionLibrary().SetError(vi, status, text);
    return status;
}

ViStatus GetDriverFromSession(ViSession vi, CSessionDriver& driver) {
    // Drops whatever the object held from an earlier call, so a reused object never holds two
    // levels of the lock.
    driver.Release();
    if (const ViStatus status = driver.m_lock.Lock(vi)) return status;
    const ViStatus status = LookUpDriver(vi, driver.m_driver);
    // On failure the reference, if any, and the lock are both given back, so the caller holds
    // nothing.
    if (status != VI_SUCCESS) driver.Release();
    return status;
}

ViStatus GetDriverOrTemporary(ViSession vi, CSessionDriver& driver) {
    // Session 0 has no lock to take, so this path only makes a fresh object.
    if (vi != 0) return GetDriverFromSession(vi, driver);
    driver.Release();
    if (FAILED(EnsureComInitialized())) return UnlistedFailure;
    if (FAILED(::CoCreateInstance(CLSID_QuorvelStrovi, nullptr, CLSCTX_ALL, IID_IUnknown,
                                  reinterpret_cast<void**>(&driver.m_driver))) ||
        !driver.m_driver) {
        driver.Release();
        return UnlistedFailure;
    }
    return VI_SUCCESS;
}
