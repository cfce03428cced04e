#pragma once
// Class factory for one creatable class: creation goes through the class's creator function;
// LockServer counts against the module.
#include <windows.h>
#include <unknwn.h>
#include "ComInterfaceMap.h"
#include "ComObjectRoot.h"

namespace atl {

using ComCreatorFunction = HRESULT (*)(IUnknown* outer, REFIID iid, void** out);

class CComClassFactory : public IClassFactory, public CComObjectRootEx {
public:
    BEGIN_COM_MAP(CComClassFactory)
    COM_INTERFACE_ENTRY(IClassFactory)
    END_COM_MAP()

    virtual ~CComClassFactory() = default;
    void SetCreator(ComCreatorFunction creator) noexcept { m_creator = creator; }

    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** out) override;
    STDMETHOD(LockServer)(BOOL lock) override;

private:
    ComCreatorFunction m_creator = nullptr;
};

}  // namespace atl
