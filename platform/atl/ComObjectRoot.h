#pragma once
// Root of every COM class of the driver: the reference count (or, when aggregated, the
// controlling unknown) and one re-entrant lock for the object, free-threaded.
#include <windows.h>
#include <unknwn.h>
#include "CriticalSection.h"

namespace atl {

class CComObjectRootEx {
public:
    CComObjectRootEx() noexcept : m_dwRef(0) {}
    CComObjectRootEx(const CComObjectRootEx&) = delete;
    CComObjectRootEx& operator=(const CComObjectRootEx&) = delete;

    // The lock is initialised apart from construction so that its failure is an HRESULT.
    HRESULT _AtlInitialConstruct() noexcept { return m_critsec.Init(); }
    HRESULT FinalConstruct() { return S_OK; }
    void FinalRelease() {}

    ULONG InternalAddRef() noexcept { return static_cast<ULONG>(::InterlockedIncrement(&m_dwRef)); }
    ULONG InternalRelease() noexcept { return static_cast<ULONG>(::InterlockedDecrement(&m_dwRef)); }

    void Lock() noexcept { m_critsec.Lock(); }
    void Unlock() noexcept { m_critsec.Unlock(); }
    CComCriticalSection& CriticalSection() noexcept { return m_critsec; }

    // Controlling unknown of an aggregated object.
    ULONG OuterAddRef() noexcept { return m_pOuterUnknown->AddRef(); }
    ULONG OuterRelease() noexcept { return m_pOuterUnknown->Release(); }
    HRESULT OuterQueryInterface(REFIID iid, void** out) noexcept { return m_pOuterUnknown->QueryInterface(iid, out); }
    void SetOuterUnknown(IUnknown* outer) noexcept { m_pOuterUnknown = outer; }

protected:
    union {
        LONG m_dwRef;
        IUnknown* m_pOuterUnknown;
    };
    CComCriticalSection m_critsec;
};

}  // namespace atl
