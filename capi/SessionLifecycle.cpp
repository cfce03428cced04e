/*
 * Opens and closes C sessions. InitSession creates and initialises the driver.
 * RegisterDriverInNewSession then makes the session, registers the driver in the global interface
 * table and stores the cookie as the session's data pointer. CloseSession works in reverse order:
 * it closes the driver, revokes the table entry and disposes of the session. A new table object is
 * made for each registration or revocation.
 */
#include "capi/SessionLifecycle.h"

#include <objidl.h>
#include <cstdint>
#include <string>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "QuorvelStroviLib.h"
#include "capi/BooleanConversion.h"
#include "capi/ComApartment.h"
#include "capi/IviCSessionLibrary.h"
#include "capi/SessionBridge.h"
#include "capi/StatusConversion.h"
#include "capi/StatusTables.h"
#include "core/AnsiText.h"

namespace {

constexpr const char* NoGlobalInterfaceTable = "Could not access global interface table.";

// A narrow text as COM receives it; a null text stays a null BSTR.
atl::CComBSTR ToBstr(ViConstString text) {
    if (!text) return {};
    return atl::CComBSTR(AnsiToWide(text));
}

atl::CComPtr<IGlobalInterfaceTable> CreateGlobalInterfaceTable() noexcept {
    atl::CComPtr<IGlobalInterfaceTable> table;
    if (FAILED(::CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_ALL, IID_IGlobalInterfaceTable,
                                  reinterpret_cast<void**>(&table)))) {
        table.Release();
    }
    return table;
}

// Steps after a successful Initialize that make the C session: new session, table entry, cookie.
// Whatever fails is undone here, so that the caller only closes the driver.
ViStatus RegisterDriverInNewSession(IIviDriver* driver, ViSession& vi) {
    const CIviCSessionLibrary& sessions = IviCSessionLibrary();
    // The caller's handle stays 0 on every failure path, since it is only set at the end.
    vi = 0;
    ViSession created = 0;
    if (const ViStatus status = sessions.New(&created)) return status;
    // Each failure after New disposes of the created session before returning, so no half-made
    // session remains.
    const auto dispose = [&](ViStatus status) {
        sessions.Dispose(created);
        return status;
    };
    const atl::CComPtr<IGlobalInterfaceTable> table = CreateGlobalInterfaceTable();
    // Errors here are recorded under session 0, since the new session is about to be disposed.
    if (!table) return dispose(SetSessionError(0, IVI_ERROR_CANNOT_RECOVER, NoGlobalInterfaceTable));
    DWORD cookie = 0;
    if (FAILED(table->RegisterInterfaceInGlobal(driver, IID_IUnknown, &cookie))) {
        return dispose(SetSessionError(0, IVI_ERROR_CANNOT_RECOVER,
                                       "Could not register IVI-COM driver pointer in global interface table."));
    }
    // The cookie is widened into the pointer; the lookup later reads back its low 32 bits.
    if (const ViStatus status =
            sessions.SetDataPtr(created, reinterpret_cast<ViAddr>(static_cast<std::uintptr_t>(cookie)))) {
        // The table entry is revoked before the session goes, so no entry outlives its session.
        table->RevokeInterfaceFromGlobal(cookie);
        return dispose(status);
    }
    vi = created;
    return VI_SUCCESS;
}

// Revokes the session's table entry; 0 or 0xBFFA0000 with its text recorded.
ViStatus RevokeDriverOfSession(ViSession vi) {
    ViAddr data = nullptr;
    if (const ViStatus status = IviCSessionLibrary().GetDataPtr(vi, &data)) return status;
    const atl::CComPtr<IGlobalInterfaceTable> table = CreateGlobalInterfaceTable();
    if (!table) return SetSessionError(vi, IVI_ERROR_CANNOT_RECOVER, NoGlobalInterfaceTable);
    const auto cookie = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(data));
    if (FAILED(table->RevokeInterfaceFromGlobal(cookie))) {
        return SetSessionError(vi, IVI_ERROR_CANNOT_RECOVER,
                               "Could not remove IVI-COM driver pointer from global interface table.");
    }
    return VI_SUCCESS;
}

}  // namespace

ViStatus InitSession(ViConstString resourceName, ViBoolean idQuery, ViBoolean reset, ViConstString optionString,
                     ViSession* newSession) {
    if (!newSession) return IVI_ERROR_NULL_POINTER;
    *newSession = 0;
    if (FAILED(EnsureComInitialized())) return UnlistedFailure;
    atl::CComPtr<IUnknown> object;
    if (FAILED(::CoCreateInstance(CLSID_QuorvelStrovi, nullptr, CLSCTX_ALL, IID_IUnknown,
                                  reinterpret_cast<void**>(&object))) ||
        !object) {
        return UnlistedFailure;
    }
    atl::CComPtr<IIviDriver> driver;
    // Initialize is called through IIviDriver; the plain IUnknown is released once that interface
    // is held.
    if (FAILED(object.QueryInterface(&driver)) || !driver) return UnlistedFailure;
    object.Release();

    const atl::CComBSTR resource = ToBstr(resourceName);
    const atl::CComBSTR options = ToBstr(optionString);
    const HRESULT initialized =
        driver->Initialize(resource, ToVariantBool(idQuery), ToVariantBool(reset), options);
    // A refused Initialize has no session yet, so its error is recorded under session 0.
    if (FAILED(initialized)) return ConvertHResult(0, initialized);

    ViSession vi = 0;
    if (const ViStatus status = RegisterDriverInNewSession(driver.Get(), vi)) {
        // The instrument connection must not stay open behind a session the caller never got.
        driver->Close();
        return status;
    }
    *newSession = vi;
    // A success code other than S_OK is converted under the new session; for example, 0x00047065
    // becomes 0x3FFA0065, with the COM description recorded.
    return ConvertHResult(vi, initialized);
}

ViStatus CloseSession(ViSession vi) {
    CSessionDriver object;
    // The lock taken here is held until object goes out of scope, which is after the session was
    // disposed.
    if (const ViStatus status = GetDriverFromSession(vi, object)) return status;
    atl::CComPtr<IIviDriver> driver;
    HRESULT closed = object.QueryInterface(&driver);
    // A failed QueryInterface skips Close, but its HRESULT still becomes the close status.
    if (SUCCEEDED(closed)) closed = driver->Close();
    const ViStatus closeStatus = ConvertHResult(vi, closed);
    // Revocation and disposal run even when the close failed, so a failed close still removes the
    // session.
    const ViStatus revokeStatus = RevokeDriverOfSession(vi);
    const ViStatus disposeStatus = IviCSessionLibrary().Dispose(vi);
    // The first failure is returned, in the order close, revoke, dispose. For example, a close
    // that failed with 0xBFFA0000 hides a later disposal error.
    if (closeStatus != VI_SUCCESS) return closeStatus;
    if (revokeStatus != VI_SUCCESS) return revokeStatus;
    return disposeStatus;
}
