// A software module of the store.
#include "ComInterfaceMap.h"
#include "StoreObject.h"

namespace iviconfig {

namespace {

// Serves its own copy of one software module through IConfigSoftwareModule. Each getter runs
// through Serve, which logs the member and answers an injected failure first, and builds a new
// collection object over the module's vector that shares this object's store.
class CSoftwareModuleObject : public CStoreObject, public IConfigSoftwareModule {
public:
    virtual ~CSoftwareModuleObject() = default;

    BEGIN_COM_MAP(CSoftwareModuleObject)
    COM_INTERFACE_ENTRY(IConfigSoftwareModule)
    END_COM_MAP()

    void SetModule(const CSoftwareModule& module) { m_module = module; }

    STDMETHOD(get_DataComponents)(IConfigDataComponents** components) override {
        return Serve(L"IConfigSoftwareModule.DataComponents",
                     [&] { return CreateDataComponents(m_store, m_module.dataComponents, components); });
    }
    STDMETHOD(get_PhysicalNames)(IConfigPhysicalNames** names) override {
        return Serve(L"IConfigSoftwareModule.PhysicalNames",
                     [&] { return CreatePhysicalNames(m_store, m_module.physicalNames, names); });
    }

private:
    CSoftwareModule m_module;
};

}  // namespace

// Bind has to run before any getter is called, because Serve dereferences m_store. SetModule
// assigns a copy, so later changes to the caller's module do not reach the object.
HRESULT CreateSoftwareModule(const StoreReference& store, const CSoftwareModule& module, IConfigSoftwareModule** out) {
    return CreateObject<CSoftwareModuleObject>(out, [&](CSoftwareModuleObject& object) {
        object.Bind(store);
        object.SetModule(module);
    });
}

}  // namespace iviconfig
