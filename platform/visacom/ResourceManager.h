#pragma once
// The resource manager, served under two class ids: the global resource manager class and its
// fallback. Open makes a socket session for "TCPIP[board]::host::port::SOCKET" resources, a
// register session for the register test resources "VXI|PXI|RIO[board]::address::INSTR", and
// refuses every other resource with VSIM_E_RSRC_NFOUND.
#include <windows.h>
#include <oaidl.h>
#include "ComCoClass.h"
#include "ComInterfaceMap.h"
#include "ComObjectRoot.h"
#include "CountedObject.h"
#include "VisaCom.h"

namespace visacom {

// The body of IResourceManager::Open, shared by both classes.
HRESULT OpenResource(BSTR resourceName, LONG mode, LONG openTimeout, BSTR optionString, IVisaSession** session) noexcept;

template <const CLSID* Clsid>
class CResourceManager : public atl::CComObjectRootEx,
                         public atl::CComCoClass<CResourceManager<Clsid>, Clsid>,
                         public IResourceManager,
                         public ISupportErrorInfo,
                         private CCountedObject {
public:
    CResourceManager() = default;
    virtual ~CResourceManager() = default;

    BEGIN_COM_MAP(CResourceManager)
    COM_INTERFACE_ENTRY(IResourceManager)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    STDMETHOD(Open)(BSTR resourceName, LONG mode, LONG openTimeout, BSTR optionString, IVisaSession** session) override {
        return OpenResource(resourceName, mode, openTimeout, optionString, session);
    }
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID iid) override {
        return IsEqualIID(iid, IID_IResourceManager) ? S_OK : S_FALSE;
    }
};

using CGlobalResourceManager = CResourceManager<&CLSID_GlobalResourceManager>;
using CFallbackResourceManager = CResourceManager<&CLSID_ResourceManager>;

}  // namespace visacom
