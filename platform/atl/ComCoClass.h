#pragma once
// Class id and creator of a creatable class: stand-alone, or aggregated when an outer object is given.
#include <windows.h>
#include <unknwn.h>
#include "ComObject.h"

namespace atl {

template <class T, const CLSID* Clsid>
class CComCoClass {
public:
    static const CLSID& GetObjectCLSID() noexcept { return *Clsid; }

    static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) noexcept {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) {
            if (!IsEqualIID(iid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
            CComAggObject<T>* object = nullptr;
            HRESULT hr = CComAggObject<T>::CreateInstance(outer, &object);
            if (FAILED(hr)) return hr;
            return QueryNewObject(object, iid, out);
        }
        CComObject<T>* object = nullptr;
        HRESULT hr = CComObject<T>::CreateInstance(&object);
        if (FAILED(hr)) return hr;
        return QueryNewObject(static_cast<IUnknown*>(object->GetUnknown()), iid, out);
    }

private:
    // The new object has no reference yet; one that answers no requested interface is deleted.
    template <class Object>
    static HRESULT QueryNewObject(Object* object, REFIID iid, void** out) noexcept {
        object->AddRef();
        HRESULT hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    }
};

}  // namespace atl
