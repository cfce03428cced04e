// The repeated-capability names of the store: a session's virtual names with their ranges and a
// module's physical names, each in a collection indexed from 1 (VT_I4).
#include "ComInterfaceMap.h"
#include "StoreObject.h"

namespace iviconfig {

namespace {

// A collection of items of type Data served as objects of class Object through interface Item.
template <class Collection, class Item, class Object, class Data>
class CIndexedCollection : public CStoreObject, public Collection {
public:
    virtual ~CIndexedCollection() = default;

    BEGIN_COM_MAP(CIndexedCollection)
    COM_INTERFACE_ENTRY(Collection)
    END_COM_MAP()

    void SetItems(const std::vector<Data>& items, const wchar_t* countMember, const wchar_t* itemMember) {
        // The items are copied, but only the pointers to the member names are kept, so those texts
        // must outlive the object; every caller here passes string literals.
        m_items = items;
        m_countMember = countMember;
        m_itemMember = itemMember;
    }

    STDMETHOD(get_Count)(long* count) override {
        // Reports under the member name given to SetItems, so each instance of this one template
        // names its own interface.
        return Serve(m_countMember, [&] {
            *RequireOut(count) = static_cast<long>(m_items.size());
            return S_OK;
        });
    }
    STDMETHOD(get_Item)(VARIANT index, Item** item) override {
        return Serve(m_itemMember, [&] {
            RequireOut(item);
            // ItemPosition gets VT_I4 as the expected type and the current count, and the position
            // it returns indexes m_items directly; per this file's header, indexes start at 1.
            const Data& data = m_items[ItemPosition(index, VT_I4, m_items.size())];
            // Each Object class defines a SetData taking its own Data type, and that is what the
            // template instance requires.
            return CreateObject<Object>(item, [&](Object& object) {
                object.Bind(m_store);
                object.SetData(data);
            });
        });
    }

private:
    std::vector<Data> m_items;
    // Both names stay empty texts until SetItems is called.
    const wchar_t* m_countMember = L"";
    const wchar_t* m_itemMember = L"";
};

// Serves one virtual range's minimum, maximum and starting physical index from a copy.
class CVirtualRangeObject : public CStoreObject, public IConfigVirtualRange {
public:
    virtual ~CVirtualRangeObject() = default;

    BEGIN_COM_MAP(CVirtualRangeObject)
    COM_INTERFACE_ENTRY(IConfigVirtualRange)
    END_COM_MAP()

    void SetData(const CVirtualRange& range) noexcept { m_range = range; }

    STDMETHOD(get_Min)(long* value) override { return Number(L"IConfigVirtualRange.Min", m_range.min, value); }
    STDMETHOD(get_Max)(long* value) override { return Number(L"IConfigVirtualRange.Max", m_range.max, value); }
    STDMETHOD(get_StartingPhysicalIndex)(long* value) override {
        return Number(L"IConfigVirtualRange.StartingPhysicalIndex", m_range.startingPhysicalIndex, value);
    }

private:
    // Writes the number to the caller's out pointer after RequireOut checks it, inside Serve under
    // the given member name.
    HRESULT Number(const wchar_t* member, long number, long* value) {
        return Serve(member, [&] {
            *RequireOut(value) = number;
            return S_OK;
        });
    }

    CVirtualRange m_range;
};

using CVirtualRanges =
    CIndexedCollection<IConfigVirtualRanges, IConfigVirtualRange, CVirtualRangeObject, CVirtualRange>;

// Serves a virtual name, the physical name it maps to, and its ranges, all from a copy.
class CVirtualNameObject : public CStoreObject, public IConfigVirtualName {
public:
    virtual ~CVirtualNameObject() = default;

    BEGIN_COM_MAP(CVirtualNameObject)
    COM_INTERFACE_ENTRY(IConfigVirtualName)
    END_COM_MAP()

    void SetData(const CVirtualName& name) { m_name = name; }

    STDMETHOD(get_Name)(BSTR* name) override {
        return Serve(L"IConfigVirtualName.Name", [&] { return CopyText(m_name.name, name); });
    }
    STDMETHOD(get_MapTo)(BSTR* physicalName) override {
        return Serve(L"IConfigVirtualName.MapTo", [&] { return CopyText(m_name.mapTo, physicalName); });
    }
    // Each call builds a new range collection from this name's copy of the ranges.
    STDMETHOD(get_VirtualRanges)(IConfigVirtualRanges** ranges) override {
        return Serve(L"IConfigVirtualName.VirtualRanges", [&] {
            return CreateObject<CVirtualRanges>(ranges, [&](CVirtualRanges& object) {
                object.Bind(m_store);
                // The range collection gets its own member names, distinct from those of the name
                // collection.
                object.SetItems(m_name.ranges, L"IConfigVirtualRanges.Count", L"IConfigVirtualRanges.Item");
            });
        });
    }

private:
    CVirtualName m_name;
};

using CVirtualNames = CIndexedCollection<IConfigVirtualNames, IConfigVirtualName, CVirtualNameObject, CVirtualName>;

// Serves a physical name and its repeated-capability name from a copy.
class CPhysicalNameObject : public CStoreObject, public IConfigPhysicalName {
public:
    virtual ~CPhysicalNameObject() = default;

    BEGIN_COM_MAP(CPhysicalNameObject)
    COM_INTERFACE_ENTRY(IConfigPhysicalName)
    END_COM_MAP()

    void SetData(const CPhysicalName& name) { m_name = name; }

    STDMETHOD(get_Name)(BSTR* name) override {
        return Serve(L"IConfigPhysicalName.Name", [&] { return CopyText(m_name.name, name); });
    }
    STDMETHOD(get_RepCapName)(BSTR* repCapName) override {
        return Serve(L"IConfigPhysicalName.RepCapName", [&] { return CopyText(m_name.repCapName, repCapName); });
    }

private:
    CPhysicalName m_name;
};

using CPhysicalNames =
    CIndexedCollection<IConfigPhysicalNames, IConfigPhysicalName, CPhysicalNameObject, CPhysicalName>;

}  // namespace

// Copies the session's virtual names into a new collection bound to the store.
HRESULT CreateVirtualNames(const StoreReference& store, const std::vector<CVirtualName>& names,
                           IConfigVirtualNames** out) {
    return CreateObject<CVirtualNames>(out, [&](CVirtualNames& object) {
        object.Bind(store);
        object.SetItems(names, L"IConfigVirtualNames.Count", L"IConfigVirtualNames.Item");
    });
}

// Copies a module's physical names into a new collection bound to the store.
HRESULT CreatePhysicalNames(const StoreReference& store, const std::vector<CPhysicalName>& names,
                            IConfigPhysicalNames** out) {
    return CreateObject<CPhysicalNames>(out, [&](CPhysicalNames& object) {
        object.Bind(store);
        object.SetItems(names, L"IConfigPhysicalNames.Count", L"IConfigPhysicalNames.Item");
    });
}

}  // namespace iviconfig
