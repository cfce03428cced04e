#pragma once
// The bridge from a C session to its COM driver object: the session's data pointer holds, in its
// low 32 bits, the global-interface-table cookie of the driver's IIviDriver reference, registered
// under the interface id of IUnknown. No pointer to the driver is kept across calls.
#include <windows.h>
#include <unknwn.h>
#include "ComPtr.h"
#include "capi/SessionLock.h"
#include "capi/qvstrovi.h"

// The driver of a C session for one call, with the session's lock taken before the lookup and
// given back after the reference is released: no other thread's call runs on the session while
// this object holds the driver. The lock is recursive per thread, so the holder's own calls go on
// (after qvstrovi_LockSession, or a lookup made while another is held). Interfaces asked of the
// driver are released before this object.
class CSessionDriver {
public:
    CSessionDriver() noexcept = default;
    CSessionDriver(const CSessionDriver&) = delete;
    CSessionDriver& operator=(const CSessionDriver&) = delete;

    IUnknown* Get() const noexcept { return m_driver.Get(); }
    template <class Interface>
    HRESULT QueryInterface(Interface** itf) const noexcept {
        return m_driver.QueryInterface(itf);
    }
    // The reference first, then the lock.
    void Release() noexcept {
        m_driver.Release();
        m_lock.Unlock();
    }

private:
    friend ViStatus GetDriverFromSession(ViSession vi, CSessionDriver& driver);
    friend ViStatus GetDriverOrTemporary(ViSession vi, CSessionDriver& driver);

    // Declared first, so that it goes after the reference.
    CSessionLock m_lock;
    atl::CComPtr<IUnknown> m_driver;
};

// 0 with the session's driver and lock held by driver, or an error status with nothing held. A
// session that is 0, unknown or closed (also while this thread waited for its lock), or whose lock
// or data pointer the session library refuses, gives the library's status unchanged, nothing
// recorded; any later failure is recorded in the session.
ViStatus GetDriverFromSession(ViSession vi, CSessionDriver& driver);

// As GetDriverFromSession for a session other than 0; for 0 a new driver object that is not
// initialised, without a lock (0x80000000, nothing recorded, when it cannot be made). For the
// identity queries that answer without a session.
ViStatus GetDriverOrTemporary(ViSession vi, CSessionDriver& driver);

// Records the status and text (null stays null) as the session's error and returns the status,
// whatever the session library answers.
ViStatus SetSessionError(ViSession vi, ViStatus status, const char* text) noexcept;
