#pragma once
// The IVI C session library, bound at run time from the folder of the module that holds this code
// (qvstrovi.dll, or a test program), whichever program loaded that module and from wherever. When
// the library cannot be loaded every call answers 0xBFFA0000 and does nothing.
#include <windows.h>
#include "IviCSession.h"

class CIviCSessionLibrary {
public:
    // The library of the process, loaded on first use and kept until the process ends.
    static const CIviCSessionLibrary& Instance();

    bool IsLoaded() const noexcept { return m_module != nullptr; }

    ViStatus New(ViSession* vi) const noexcept;
    ViStatus Dispose(ViSession vi) const noexcept;
    ViStatus SetDataPtr(ViSession vi, ViAddr data) const noexcept;
    ViStatus GetDataPtr(ViSession vi, ViAddr* data) const noexcept;
    ViStatus Lock(ViSession vi, ViBoolean* callerHasLock) const noexcept;
    ViStatus Unlock(ViSession vi, ViBoolean* callerHasLock) const noexcept;
    ViStatus SetError(ViSession vi, ViStatus code, ViConstString description) const noexcept;
    ViStatus GetError(ViSession vi, ViInt32 bufferSize, ViStatus* code, ViChar description[]) const noexcept;
    ViStatus ClearError(ViSession vi) const noexcept;

private:
    CIviCSessionLibrary() noexcept;

    HMODULE m_module = nullptr;
    decltype(&IviSession_New) m_new = nullptr;
    decltype(&IviSession_Dispose) m_dispose = nullptr;
    decltype(&IviSession_SetDataPtr) m_setDataPtr = nullptr;
    decltype(&IviSession_GetDataPtr) m_getDataPtr = nullptr;
    decltype(&IviSession_Lock) m_lock = nullptr;
    decltype(&IviSession_Unlock) m_unlock = nullptr;
    decltype(&IviSession_SetError) m_setError = nullptr;
    decltype(&IviSession_GetError) m_getError = nullptr;
    decltype(&IviSession_ClearError) m_clearError = nullptr;
};

inline const CIviCSessionLibrary& IviCSessionLibrary() { return CIviCSessionLibrary::Instance(); }
