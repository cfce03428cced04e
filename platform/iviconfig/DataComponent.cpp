// The data components of a session, a module or a structure: name and type, and the one further
// interface that the component's kind answers (structure or value).
#include "ComInterfaceMap.h"
#include "StoreObject.h"

namespace iviconfig {

namespace {

// Carries every interface a component could answer; CDataComponentObject narrows which of them a
// client can actually reach.
class CDataComponentParts : public CStoreObject,
                            public IConfigDataComponent,
                            public IConfigStructure,
                            public IConfigBoolean,
                            public IConfigReal,
                            public IConfigInteger,
                            public IConfigString {
public:
    virtual ~CDataComponentParts() = default;

    BEGIN_COM_MAP(CDataComponentParts)
    COM_INTERFACE_ENTRY(IConfigDataComponent)
    COM_INTERFACE_ENTRY(IConfigStructure)
    COM_INTERFACE_ENTRY(IConfigBoolean)
    COM_INTERFACE_ENTRY(IConfigReal)
    COM_INTERFACE_ENTRY(IConfigInteger)
    COM_INTERFACE_ENTRY(IConfigString)
    END_COM_MAP()

    void SetComponent(const CDataComponent& component) { m_component = component; }

    STDMETHOD(get_Name)(BSTR* name) override {
        return Serve(L"IConfigDataComponent.Name", [&] { return CopyText(m_component.name, name); });
    }
    STDMETHOD(get_Type)(BSTR* type) override {
        return Serve(L"IConfigDataComponent.Type", [&] { return CopyText(m_component.type, type); });
    }
    // Each call builds a new collection from a copy of the nested components.
    STDMETHOD(get_DataComponents)(IConfigDataComponents** components) override {
        return Serve(L"IConfigStructure.DataComponents",
                     [&] { return CreateDataComponents(m_store, m_component.components, components); });
    }
    // The four get_Value overloads serve the Boolean, Real, Integer and String interfaces; the
    // kind check in the query decides which one a client reaches.
    STDMETHOD(get_Value)(VARIANT_BOOL* value) override {
        return Serve(L"IConfigBoolean.Value", [&] {
            *RequireOut(value) = m_component.booleanValue ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        });
    }
    STDMETHOD(get_Value)(double* value) override {
        return Serve(L"IConfigReal.Value", [&] {
            *RequireOut(value) = m_component.realValue;
            return S_OK;
        });
    }
    STDMETHOD(get_Value)(long* value) override {
        return Serve(L"IConfigInteger.Value", [&] {
            *RequireOut(value) = m_component.integerValue;
            return S_OK;
        });
    }
    STDMETHOD(get_Value)(BSTR* value) override {
        return Serve(L"IConfigString.Value", [&] { return CopyText(m_component.stringValue, value); });
    }

protected:
    // Copied from the collection's entry when the object is created, so later changes to the
    // collection do not show here.
    CDataComponent m_component;
};

// Answers only the interface of the component's kind, or the failure the fixture gave for it.
class CDataComponentObject : public CDataComponentParts {
public:
    // For the five kind interfaces, a failing queryFailure is returned first, even for the
    // matching kind; then any other kind gives E_NOINTERFACE. For example, an Integer component
    // asked for IConfigReal gives E_NOINTERFACE, while a request for IConfigInteger reaches the
    // map. Other IIDs go to the map unchanged.
    HRESULT _InternalQueryInterface(REFIID iid, void** out) noexcept {
        // The out pointer is cleared before any failure can return.
        if (!out) return E_POINTER;
        *out = nullptr;
        const ValueKind kind = KindOf(iid);
        if (kind != ValueKind::None) {
            if (FAILED(m_component.queryFailure)) return m_component.queryFailure;
            if (kind != m_component.kind) return E_NOINTERFACE;
        }
        return CDataComponentParts::_InternalQueryInterface(iid, out);
    }

private:
    // None means the IID is not one of the kind interfaces, so no kind rule applies to it.
    static ValueKind KindOf(REFIID iid) noexcept {
        if (IsEqualIID(iid, __uuidof(IConfigStructure))) return ValueKind::Structure;
        if (IsEqualIID(iid, __uuidof(IConfigBoolean))) return ValueKind::Boolean;
        if (IsEqualIID(iid, __uuidof(IConfigReal))) return ValueKind::Real;
        if (IsEqualIID(iid, __uuidof(IConfigInteger))) return ValueKind::Integer;
        if (IsEqualIID(iid, __uuidof(IConfigString))) return ValueKind::String;
        return ValueKind::None;
    }
};

// Same null-as-empty reading of a BSTR as in the store file.
std::wstring_view View(BSTR text) noexcept { return {text ? text : L"", ::SysStringLen(text)}; }

class CDataComponents : public CStoreObject, public IConfigDataComponents {
public:
    virtual ~CDataComponents() = default;

    BEGIN_COM_MAP(CDataComponents)
    COM_INTERFACE_ENTRY(IConfigDataComponents)
    END_COM_MAP()

    void SetComponents(const std::vector<CDataComponent>& components) { m_components = components; }

    STDMETHOD(get_Count)(long* count) override {
        return Serve(L"IConfigDataComponents.Count", [&] {
            *RequireOut(count) = static_cast<long>(m_components.size());
            return S_OK;
        });
    }
    // By 1-based index (VT_INT) or by name (VT_BSTR).
    STDMETHOD(get_Item)(VARIANT key, IConfigDataComponent** item) override {
        return Serve(L"IConfigDataComponents.Item", [&] {
            RequireOut(item);
            const CDataComponent* component = nullptr;
            // A name must match exactly and case-sensitively; with duplicate names, the first in
            // the list wins.
            if (V_VT(&key) == VT_BSTR) {
                for (const CDataComponent& candidate : m_components) {
                    if (candidate.name == View(V_BSTR(&key))) {
                        component = &candidate;
                        break;
                    }
                }
                if (!component) return IVICONFIGSIM_E_NOT_FOUND;
            } else {
                // Any key that is not a BSTR goes to ItemPosition with VT_INT as the expected type
                // and the current count, and the position it returns indexes the list directly.
                component = &m_components[ItemPosition(key, VT_INT, m_components.size())];
            }
            // Each call creates a fresh object holding its own copy of the chosen component.
            return CreateObject<CDataComponentObject>(item, [&](CDataComponentObject& object) {
                object.Bind(m_store);
                object.SetComponent(*component);
            });
        });
    }

private:
    std::vector<CDataComponent> m_components;
};

}  // namespace

// The collection keeps a copy of the given vector, so it does not depend on the caller's list
// afterwards.
HRESULT CreateDataComponents(const StoreReference& store, const std::vector<CDataComponent>& components,
                             IConfigDataComponents** out) {
    return CreateObject<CDataComponents>(out, [&](CDataComponents& object) {
        object.Bind(store);
        object.SetComponents(components);
    });
}

}  // namespace iviconfig
