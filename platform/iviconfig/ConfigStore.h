#pragma once
// The store component: its locations, loading from a location, and the lookups of a driver
// session by name and of the software modules. OleRun reaches it through IRunnableObject.
#include <windows.h>
#include <oleidl.h>
#include "ComInterfaceMap.h"
#include "StoreObject.h"

namespace iviconfig {

class CConfigStore : public CStoreObject, public IConfigStore, public IRunnableObject {
public:
    virtual ~CConfigStore() = default;

    BEGIN_COM_MAP(CConfigStore)
    COM_INTERFACE_ENTRY(IConfigStore)
    COM_INTERFACE_ENTRY(IRunnableObject)
    END_COM_MAP()

    STDMETHOD(get_ProcessDefaultLocation)(BSTR* location) override;
    STDMETHOD(get_MasterLocation)(BSTR* location) override;
    STDMETHOD(Deserialize)(BSTR location) override;
    STDMETHOD(GetDriverSession)(BSTR name, IConfigDriverSession** session) override;
    STDMETHOD(get_SoftwareModules)(IConfigSoftwareModules** modules) override;

    // Only Run is called (by OleRun); the others are not served.
    STDMETHOD(GetRunningClass)(CLSID* clsid) override;
    STDMETHOD(Run)(IBindCtx* context) override;
    STDMETHOD_(BOOL, IsRunning)() override;
    STDMETHOD(LockRunning)(BOOL lock, BOOL lastUnlockCloses) override;
    STDMETHOD(SetContainedObject)(BOOL contained) override;
};

}  // namespace iviconfig
