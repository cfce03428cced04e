#include "capi/ComApartment.h"

#include <objbase.h>
#include "capi/ThreadLocal.h"

namespace {

// True on a thread that this library's own call put into the multithreaded apartment.
CThreadLocal<bool>& ThreadJoinedMta() noexcept {
    static CThreadLocal<bool> joined;
    return joined;
}

// Wine ends the multithreaded apartment when its last member thread exits, which would destroy
// the driver of a C session opened on a thread that has since ended. One usage count, taken by the
// first C call of the process and never given back, keeps the apartment. The function is looked up
// because the build targets systems that may lack it.
void KeepMultithreadedApartment() noexcept {
    static const bool kept = [] {
        using IncrementUsage = HRESULT(WINAPI*)(void**);
        const HMODULE ole32 = ::GetModuleHandleW(L"ole32.dll");
        const auto increment = ole32 ? reinterpret_cast<IncrementUsage>(reinterpret_cast<void*>(
                                           ::GetProcAddress(ole32, "CoIncrementMTAUsage")))
                                     : nullptr;
        void* cookie = nullptr;
        return increment && SUCCEEDED(increment(&cookie));
    }();
    static_cast<void>(kept);
}

}  // namespace

HRESULT EnsureComInitialized() noexcept {
    KeepMultithreadedApartment();
    CThreadLocal<bool>& joined = ThreadJoinedMta();
    if (joined.Get()) return S_OK;
    const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (hr == RPC_E_CHANGED_MODE) return S_OK;
    if (hr == S_FALSE) {
        // Already in the multithreaded apartment: balance this call and leave the count as it was.
        ::CoUninitialize();
        return S_OK;
    }
    if (FAILED(hr)) return hr;
    joined.Set(true);
    return S_OK;
}
