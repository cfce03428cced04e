#pragma once
// A controlling object for aggregation tests: answers IUnknown itself, forwards every other
// interface to the inner object it aggregates, and counts its own references without deleting.
#include <windows.h>
#include <unknwn.h>

class COuterUnknown : public IUnknown {
public:
    STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
    STDMETHOD_(ULONG, Release)() override { return --refs; }
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown)) {
            *out = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        return inner ? inner->QueryInterface(iid, out) : E_NOINTERFACE;
    }

    ULONG refs = 1;
    IUnknown* inner = nullptr;
};
