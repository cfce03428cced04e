// A driver session of the store and its hardware asset.
#include "ComInterfaceMap.h"
#include "StoreObject.h"

namespace iviconfig {

namespace {

// Holds only a copy of the session's I/O resource descriptor text.
class CHardwareAsset : public CStoreObject, public IConfigHardwareAsset {
public:
    virtual ~CHardwareAsset() = default;

    BEGIN_COM_MAP(CHardwareAsset)
    COM_INTERFACE_ENTRY(IConfigHardwareAsset)
    END_COM_MAP()

    void SetDescriptor(std::wstring descriptor) { m_descriptor = std::move(descriptor); }

    STDMETHOD(get_IoResourceDescriptor)(BSTR* descriptor) override {
        return Serve(L"IConfigHardwareAsset.IoResourceDescriptor",
                     [&] { return CopyText(m_descriptor, descriptor); });
    }

private:
    std::wstring m_descriptor;
};

// Serves one driver session from a copy of its data taken at creation; only the software module is
// looked up in the store later.
class CDriverSessionObject : public CStoreObject, public IConfigDriverSession {
public:
    virtual ~CDriverSessionObject() = default;

    BEGIN_COM_MAP(CDriverSessionObject)
    COM_INTERFACE_ENTRY(IConfigDriverSession)
    END_COM_MAP()

    void SetSession(const CDriverSession& session) { m_session = session; }

    // Each call builds a new name collection from this session's copy of the virtual names.
    STDMETHOD(get_VirtualNames)(IConfigVirtualNames** names) override {
        return Serve(L"IConfigDriverSession.VirtualNames",
                     [&] { return CreateVirtualNames(m_store, m_session.virtualNames, names); });
    }
    STDMETHOD(get_HardwareAsset)(IConfigHardwareAsset** asset) override {
        return Serve(L"IConfigDriverSession.HardwareAsset", [&] {
            RequireOut(asset);
            // When the session has no descriptor, the call succeeds without creating an asset
            // object.
            if (!m_session.ioResourceDescriptor) return S_OK;
            return CreateObject<CHardwareAsset>(asset, [&](CHardwareAsset& object) {
                object.Bind(m_store);
                object.SetDescriptor(*m_session.ioResourceDescriptor);
            });
        });
    }
    STDMETHOD(get_Cache)(VARIANT_BOOL* value) override {
        // Each Boolean property goes through Flag, which reports under its own member name.
        return Flag(L"IConfigDriverSession.Cache", m_session.cache, value);
    }
    STDMETHOD(get_InterchangeCheck)(VARIANT_BOOL* value) override {
        return Flag(L"IConfigDriverSession.InterchangeCheck", m_session.interchangeCheck, value);
    }
    STDMETHOD(get_QueryInstrStatus)(VARIANT_BOOL* value) override {
        return Flag(L"IConfigDriverSession.QueryInstrStatus", m_session.queryInstrStatus, value);
    }
    STDMETHOD(get_RangeCheck)(VARIANT_BOOL* value) override {
        return Flag(L"IConfigDriverSession.RangeCheck", m_session.rangeCheck, value);
    }
    STDMETHOD(get_RecordCoercions)(VARIANT_BOOL* value) override {
        return Flag(L"IConfigDriverSession.RecordCoercions", m_session.recordCoercions, value);
    }
    STDMETHOD(get_Simulate)(VARIANT_BOOL* value) override {
        return Flag(L"IConfigDriverSession.Simulate", m_session.simulate, value);
    }
    STDMETHOD(get_DriverSetup)(BSTR* text) override {
        return Serve(L"IConfigDriverSession.DriverSetup", [&] { return CopyText(m_session.driverSetup, text); });
    }
    STDMETHOD(get_DataComponents)(IConfigDataComponents** components) override {
        return Serve(L"IConfigDriverSession.DataComponents",
                     [&] { return CreateDataComponents(m_store, m_session.dataComponents, components); });
    }
    STDMETHOD(get_SoftwareModule)(IConfigSoftwareModule** module) override {
        return Serve(L"IConfigDriverSession.SoftwareModule", [&] {
            RequireOut(module);
            // An empty module name succeeds without creating a module object, while a name that is
            // missing from the store gives IVICONFIGSIM_E_NOT_FOUND.
            if (m_session.softwareModule.empty()) return S_OK;
            // The lookup happens at call time against the shared store, unlike the rest of the
            // session data, which was copied.
            const CSoftwareModule* found = m_store->FindModule(m_session.softwareModule);
            if (!found) return IVICONFIGSIM_E_NOT_FOUND;
            return CreateSoftwareModule(m_store, *found, module);
        });
    }

private:
    // Maps true to VARIANT_TRUE (-1) and false to VARIANT_FALSE (0), with the out-pointer check
    // done inside Serve.
    HRESULT Flag(const wchar_t* member, bool flag, VARIANT_BOOL* value) {
        return Serve(member, [&] {
            *RequireOut(value) = flag ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        });
    }

    CDriverSession m_session;
};

}  // namespace

// Binds the new object to the store first, then copies the session into it.
HRESULT CreateDriverSession(const StoreReference& store, const CDriverSession& session, IConfigDriverSession** out) {
    return CreateObject<CDriverSessionObject>(out, [&](CDriverSessionObject& object) {
        object.Bind(store);
        object.SetSession(session);
    });
}

}  // namespace iviconfig
