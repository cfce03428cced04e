#include "ComClassFactory.h"
#include "AtlModule.h"

namespace atl {

STDMETHODIMP CComClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // An outer object may only ask for the inner IUnknown.
    if (outer && !IsEqualIID(iid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
    if (!m_creator) return E_UNEXPECTED;
    return m_creator(outer, iid, out);
}

STDMETHODIMP CComClassFactory::LockServer(BOOL lock) {
    if (lock)
        ModuleLock();
    else
        ModuleUnlock();
    return S_OK;
}

}  // namespace atl
