#pragma once
// Failures inside helpers travel as exceptions carrying an HRESULT; every COM member, class
// factory and DLL export turns them back into an HRESULT at its boundary with ComGuard.
#include <windows.h>
#include <exception>
#include <new>

namespace atl {

class HResultError : public std::exception {
public:
    explicit HResultError(HRESULT hr) noexcept : m_hr(hr) {}
    HRESULT Code() const noexcept { return m_hr; }
    const char* what() const noexcept override { return "COM failure"; }

private:
    HRESULT m_hr;
};

[[noreturn]] inline void ThrowHResult(HRESULT hr) { throw HResultError(hr); }

inline void ThrowIfFailed(HRESULT hr) {
    if (FAILED(hr)) ThrowHResult(hr);
}

// Call only inside a catch block: the HRESULT of the exception being handled.
inline HRESULT HResultFromCurrentException() noexcept {
    try {
        throw;
    } catch (const HResultError& e) {
        return e.Code();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// Runs body (returning HRESULT) so that no exception escapes.
template <class Body>
HRESULT ComGuard(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return HResultFromCurrentException();
    }
}

}  // namespace atl
