// The exported functions of ivicsession.dll and its entry point.
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <new>
#include "CallFailures.h"
#include "IviCSession.h"
#include "IviCSessionControl.h"
#include "SessionStore.h"

using ivicsession::CCallFailures;
using ivicsession::CSessionStore;

namespace {

// Every export works on this single process-wide store.
CSessionStore& Store() noexcept { return CSessionStore::Instance(); }

// Runs body unless a test set up a failure for the function; no exception leaves a function.
template <class Body>
ViStatus Call(const char* function, Body&& body) noexcept {
    // An armed failure is returned before the body runs, so the function has no other effect.
    if (const ViStatus failure = CCallFailures::Instance().Take(function)) return failure;
    try {
        // Exceptions stop here: bad_alloc becomes OutOfMemory and any other exception becomes
        // CannotRecover.
        return body();
    } catch (const std::bad_alloc&) {
        return ivicsession::OutOfMemory;
    } catch (...) {
        return ivicsession::CannotRecover;
    }
}

// The IVI-C buffer rule.
ViStatus CopyText(const std::string& text, ViInt32 bufferSize, ViChar* buffer) noexcept {
    // The size needed counts the NUL and is capped at 0x7FFFFFFF so it stays a positive ViStatus.
    // For "abc" it is 4; with bufferSize 2 the code copies "a", writes the NUL at index 1 and
    // returns 4, while with bufferSize 4 it copies everything and returns 0.
    const auto needed = static_cast<ViStatus>(std::min<std::size_t>(text.size() + 1, 0x7FFFFFFF));
    if (!buffer || bufferSize == 0) return needed;
    // A negative size skips this branch and falls through to the full copy.
    if (bufferSize > 0 && bufferSize < needed) {
        std::memcpy(buffer, text.data(), static_cast<std::size_t>(bufferSize) - 1);
        buffer[bufferSize - 1] = '\0';
        return needed;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return VI_SUCCESS;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    // Drops the ending thread's handle-0 error so that it does not outlive the thread; every other
    // reason is ignored.
    if (reason == DLL_THREAD_DETACH) Store().ThreadEnded(::GetCurrentThreadId());
    return TRUE;
}

ViStatus _VI_FUNC IviSession_New(ViSession* vi) {
    return Call("IviSession_New", [&] { return vi ? Store().New(*vi) : ivicsession::NullPointer; });
}

ViStatus _VI_FUNC IviSession_Dispose(ViSession vi) {
    return Call("IviSession_Dispose", [&] { return Store().Dispose(vi); });
}

ViStatus _VI_FUNC IviSession_SetDataPtr(ViSession vi, ViAddr data) {
    return Call("IviSession_SetDataPtr", [&] { return Store().SetDataPtr(vi, data); });
}

ViStatus _VI_FUNC IviSession_GetDataPtr(ViSession vi, ViAddr* data) {
    return Call("IviSession_GetDataPtr", [&] { return data ? Store().GetDataPtr(vi, *data) : ivicsession::NullPointer; });
}

ViStatus _VI_FUNC IviSession_Lock(ViSession vi, ViBoolean* callerHasLock) {
    return Call("IviSession_Lock", [&] {
        // A flag already set skips the store entirely, so the lock depth is not raised again.
        if (callerHasLock && *callerHasLock) return VI_SUCCESS;
        const ViStatus status = Store().Lock(vi);
        if (status == VI_SUCCESS && callerHasLock) *callerHasLock = VI_TRUE;
        return status;
    });
}

ViStatus _VI_FUNC IviSession_Unlock(ViSession vi, ViBoolean* callerHasLock) {
    return Call("IviSession_Unlock", [&] {
        // A flag already clear skips the store, so no level is released.
        if (callerHasLock && !*callerHasLock) return VI_SUCCESS;
        const ViStatus status = Store().Unlock(vi);
        if (status == VI_SUCCESS && callerHasLock) *callerHasLock = VI_FALSE;
        return status;
    });
}

ViStatus _VI_FUNC IviSession_SetError(ViSession vi, ViStatus code, ViConstString description) {
    // A null description is stored as empty text.
    return Call("IviSession_SetError", [&] { return Store().SetError(vi, code, description ? description : ""); });
}

ViStatus _VI_FUNC IviSession_GetError(ViSession vi, ViInt32 bufferSize, ViStatus* code, ViChar description[]) {
    return Call("IviSession_GetError", [&] {
        ivicsession::ErrorRecord error;
        const ViStatus status = Store().GetError(vi, error);
        if (status != VI_SUCCESS) return status;
        // The code is written only after the error was read; the description then follows the
        // buffer rule.
        if (code) *code = error.code;
        return CopyText(error.description, bufferSize, description);
    });
}

ViStatus _VI_FUNC IviSession_ClearError(ViSession vi) {
    return Call("IviSession_ClearError", [&] { return Store().ClearError(vi); });
}

// Not wrapped by Call, so it cannot itself be made to fail. An unknown name gives CannotRecover,
// and a failed allocation while storing gives OutOfMemory.
long __stdcall IviCSessionFailNextCall(const char* function, long status) {
    if (!function) return ivicsession::NullPointer;
    try {
        return CCallFailures::Instance().Set(function, status) ? VI_SUCCESS : ivicsession::CannotRecover;
    } catch (...) {
        return ivicsession::OutOfMemory;
    }
}

// Returns -1 if the count cannot be taken.
long __stdcall IviCSessionLiveSessions(void) {
    try {
        return Store().LiveSessions();
    } catch (...) {
        return -1;
    }
}
