#pragma once
// Creators that give a class its IUnknown: CComObject (stand-alone), CComAggObject (aggregated,
// with CComContainedObject delegating to the outer object) and CComObjectCached (a module-lifetime
// object, such as a class factory, whose cached reference does not keep the module loaded).
// Every live object holds one module lock.
#include <windows.h>
#include <unknwn.h>
#include <climits>
#include <new>
#include "AtlModule.h"
#include "ComException.h"

namespace atl {

// Runs construction, the lock initialisation and FinalConstruct (with one reference held for its
// duration) and hands the object out with a reference count of 0; deleted on failure.
template <class Object>
HRESULT CreateSelfCounted(Object** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    Object* object = nullptr;
    HRESULT hr = ComGuard([&] {
        object = new Object();
        return S_OK;
    });
    if (FAILED(hr)) return hr;
    hr = object->_AtlInitialConstruct();
    if (SUCCEEDED(hr)) {
        object->InternalAddRef();
        hr = ComGuard([&] { return object->FinalConstruct(); });
        object->InternalRelease();
    }
    if (FAILED(hr)) {
        delete object;
        return hr;
    }
    *out = object;
    return hr;
}

template <class Base>
class CComObject final : public Base {
public:
    CComObject() { ModuleLock(); }
    ~CComObject() {
        // Keeps a stray AddRef/Release during FinalRelease from deleting the object twice.
        this->m_dwRef = -(LONG_MAX / 2);
        this->FinalRelease();
        ModuleUnlock();
    }
    STDMETHOD_(ULONG, AddRef)() override { return this->InternalAddRef(); }
    STDMETHOD_(ULONG, Release)() override {
        ULONG count = this->InternalRelease();
        if (count == 0) delete this;
        return count;
    }
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override { return this->_InternalQueryInterface(iid, out); }

    static HRESULT CreateInstance(CComObject** out) noexcept { return CreateSelfCounted(out); }
};

template <class Base>
class CComContainedObject final : public Base {
public:
    explicit CComContainedObject(IUnknown* outer) { this->SetOuterUnknown(outer); }
    STDMETHOD_(ULONG, AddRef)() override { return this->OuterAddRef(); }
    STDMETHOD_(ULONG, Release)() override { return this->OuterRelease(); }
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override { return this->OuterQueryInterface(iid, out); }
    IUnknown* GetControllingUnknown() noexcept { return this->m_pOuterUnknown; }
};

template <class Base>
class CComAggObject : public IUnknown {
public:
    explicit CComAggObject(IUnknown* outer) : m_contained(outer) { ModuleLock(); }
    CComAggObject(const CComAggObject&) = delete;
    CComAggObject& operator=(const CComAggObject&) = delete;
    virtual ~CComAggObject() {
        m_refCount = -(LONG_MAX / 2);
        m_contained.FinalRelease();
        ModuleUnlock();
    }

    // The inner, non-delegating IUnknown that only the outer object holds.
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(::InterlockedIncrement(&m_refCount)); }
    STDMETHOD_(ULONG, Release)() override {
        auto count = static_cast<ULONG>(::InterlockedDecrement(&m_refCount));
        if (count == 0) delete this;
        return count;
    }
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown)) {
            AddRef();
            *out = static_cast<IUnknown*>(this);
            return S_OK;
        }
        return m_contained._InternalQueryInterface(iid, out);
    }

    static HRESULT CreateInstance(IUnknown* outer, CComAggObject** out) noexcept {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!outer) return E_POINTER;
        CComAggObject* object = nullptr;
        HRESULT hr = ComGuard([&] {
            object = new CComAggObject(outer);
            return S_OK;
        });
        if (FAILED(hr)) return hr;
        hr = object->m_contained._AtlInitialConstruct();
        if (SUCCEEDED(hr)) {
            object->AddRef();
            hr = ComGuard([&] { return object->m_contained.FinalConstruct(); });
            ::InterlockedDecrement(&object->m_refCount);
        }
        if (FAILED(hr)) {
            delete object;
            return hr;
        }
        *out = object;
        return hr;
    }

private:
    volatile LONG m_refCount = 0;
    CComContainedObject<Base> m_contained;
};

template <class Base>
class CComObjectCached final : public Base {
public:
    ~CComObjectCached() { this->FinalRelease(); }
    // Only references beyond the cache's own lock the module.
    STDMETHOD_(ULONG, AddRef)() override {
        ULONG count = this->InternalAddRef();
        if (count == 2) ModuleLock();
        return count;
    }
    STDMETHOD_(ULONG, Release)() override {
        ULONG count = this->InternalRelease();
        if (count == 0)
            delete this;
        else if (count == 1)
            ModuleUnlock();
        return count;
    }
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override { return this->_InternalQueryInterface(iid, out); }

    static HRESULT CreateInstance(CComObjectCached** out) noexcept { return CreateSelfCounted(out); }
};

}  // namespace atl
