#pragma once
// The bridge from a C session to its COM driver object: the session's data pointer holds, in its
// low 32 bits, the global-interface-table cookie of the driver's IIviDriver reference, registered
// under the interface id of IUnknown. No pointer to the driver is kept across calls.
#include <windows.h>
#include <unknwn.h>
#include "ComPtr.h"
#include "capi/qvstrovi.h"

// 0 with a counted reference to the driver of the session, or an error status with the error
// recorded in the session. The session's lock is held only for the lookup, and released on every
// path. An invalid, closed or 0 session gives the session library's status unchanged, nothing
// recorded.
ViStatus GetDriverFromSession(ViSession vi, atl::CComPtr<IUnknown>& driver);

// As GetDriverFromSession for a session other than 0; for 0 a new driver object that is not
// initialised (0x80000000, nothing recorded, when it cannot be made). For the identity queries
// that answer without a session.
ViStatus GetDriverOrTemporary(ViSession vi, atl::CComPtr<IUnknown>& driver);

// Records the status and text (null stays null) as the session's error and returns the status,
// whatever the session library answers.
ViStatus SetSessionError(ViSession vi, ViStatus status, const char* text) noexcept;
