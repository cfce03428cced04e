/*
 * Holds at most one COM reference and releases it when destroyed; copies add a reference, while
 * moves and Detach hand the held reference over without counting.
 */
#pragma once
// Counted COM reference.
#include <windows.h>
#include <unknwn.h>
#include <memory>
#include <utility>

namespace atl {

template <class T>
class CComPtr {
public:
    CComPtr() noexcept = default;
    CComPtr(T* p) noexcept : m_p(p) {
        if (m_p) m_p->AddRef();
    }
    CComPtr(const CComPtr& other) noexcept : CComPtr(other.m_p) {}
    CComPtr(CComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ~CComPtr() { Release(); }

    // The new pointer is counted before the old one is released, so assigning the held pointer to
    // itself never drops its last reference.
    CComPtr& operator=(T* p) noexcept {
        if (p) p->AddRef();
        Release();
        m_p = p;
        return *this;
    }
    CComPtr& operator=(const CComPtr& other) noexcept { return *this = other.m_p; }
    CComPtr& operator=(CComPtr&& other) noexcept {
        if (this != std::addressof(other)) {
            Release();
            m_p = std::exchange(other.m_p, nullptr);
        }
        return *this;
    }

    void Release() noexcept {
        // The member is nulled before the call, so the holder is already empty while the object's
        // Release runs.
        if (T* p = std::exchange(m_p, nullptr)) p->Release();
    }
    // Takes over a reference the caller already owns.
    void Attach(T* p) noexcept {
        Release();
        m_p = p;
    }
    T* Detach() noexcept { return std::exchange(m_p, nullptr); }

    T* Get() const noexcept { return m_p; }
    operator T*() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    // For out parameters: the held reference is released first.
    T** operator&() noexcept {
        Release();
        return &m_p;
    }

    template <class Q>
    HRESULT QueryInterface(Q** out) const noexcept {
        if (!m_p) return E_POINTER;
        // Q must carry a __uuidof; out receives the interface with a reference of its own, or
        // nothing when the holder is empty.
        return m_p->QueryInterface(__uuidof(Q), reinterpret_cast<void**>(out));
    }

private:
    T* m_p = nullptr;
};

}  // namespace atl
