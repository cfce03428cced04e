// The exported functions that open and close a C session, and those of the C session library
// that callers reach through the driver's prefix.
#include "capi/CApiGuard.h"
#include "capi/IviCSessionLibrary.h"
#include "capi/SessionLifecycle.h"
#include "capi/qvstrovi.h"

ViStatus _VI_FUNC qvstrovi_init(ViRsrc ResourceName, ViBoolean IdQuery, ViBoolean Reset, ViSession* Vi) {
    return CApiGuard(0, [&] { return InitSession(ResourceName, IdQuery, Reset, "", Vi); });
}

ViStatus _VI_FUNC qvstrovi_InitWithOptions(ViRsrc ResourceName, ViBoolean IdQuery, ViBoolean Reset,
                                           ViConstString OptionString, ViSession* Vi) {
    return CApiGuard(0, [&] { return InitSession(ResourceName, IdQuery, Reset, OptionString, Vi); });
}

ViStatus _VI_FUNC qvstrovi_close(ViSession Vi) {
    return CApiGuard(Vi, [&] { return CloseSession(Vi); });
}

ViStatus _VI_FUNC qvstrovi_GetError(ViSession Vi, ViStatus* ErrorCode, ViInt32 ErrorDescriptionBufferSize,
                                    ViChar ErrorDescription[]) {
    return IviCSessionLibrary().GetError(Vi, ErrorDescriptionBufferSize, ErrorCode, ErrorDescription);
}

ViStatus _VI_FUNC qvstrovi_ClearError(ViSession Vi) { return IviCSessionLibrary().ClearError(Vi); }

// The lock that every function reaching the session's driver holds for its whole call, so that no
// other thread's call runs on the session between a thread's lock and its unlock.
ViStatus _VI_FUNC qvstrovi_LockSession(ViSession Vi, ViBoolean* CallerHasLock) {
    return IviCSessionLibrary().Lock(Vi, CallerHasLock);
}

ViStatus _VI_FUNC qvstrovi_UnlockSession(ViSession Vi, ViBoolean* CallerHasLock) {
    return IviCSessionLibrary().Unlock(Vi, CallerHasLock);
}
