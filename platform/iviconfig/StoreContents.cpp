#include "StoreContents.h"
#include <algorithm>

namespace iviconfig {

namespace {

// Compares ordinally with case ignored, so "DMM1" and "dmm1" match without any locale rules. Names
// of different length in UTF-16 units are rejected before the API call.
bool SameName(std::wstring_view a, std::wstring_view b) noexcept {
    return a.size() == b.size() &&
           ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
               CSTR_EQUAL;
}

// Returns the first match in vector order, so a later item with a duplicate name is never found.
// The pointer points into the vector and lasts only as long as the vector is not changed.
template <class Item>
const Item* FindNamed(const std::vector<Item>& items, std::wstring_view name) noexcept {
    for (const Item& item : items) {
        if (SameName(item.name, name)) return &item;
    }
    return nullptr;
}

// Shared by the factories below; the value fields not set afterwards keep their defaults.
CDataComponent Component(std::wstring name, std::wstring type, ValueKind kind) {
    CDataComponent component;
    component.name = std::move(name);
    component.type = std::move(type);
    component.kind = kind;
    return component;
}

}  // namespace

CDataComponent CDataComponent::Boolean(std::wstring name, bool value) {
    CDataComponent component = Component(std::move(name), L"Boolean", ValueKind::Boolean);
    component.booleanValue = value;
    return component;
}

CDataComponent CDataComponent::Real(std::wstring name, double value) {
    CDataComponent component = Component(std::move(name), L"Real", ValueKind::Real);
    component.realValue = value;
    return component;
}

CDataComponent CDataComponent::Integer(std::wstring name, long value) {
    CDataComponent component = Component(std::move(name), L"Integer", ValueKind::Integer);
    component.integerValue = value;
    return component;
}

CDataComponent CDataComponent::String(std::wstring name, std::wstring value) {
    CDataComponent component = Component(std::move(name), L"String", ValueKind::String);
    component.stringValue = std::move(value);
    return component;
}

CDataComponent CDataComponent::Structure(std::wstring name, std::vector<CDataComponent> components) {
    CDataComponent component = Component(std::move(name), L"Structure", ValueKind::Structure);
    component.components = std::move(components);
    return component;
}

// Kind None means the component answers no value or structure interface; the type text is kept as
// given.
CDataComponent CDataComponent::Other(std::wstring name, std::wstring type) {
    return Component(std::move(name), std::move(type), ValueKind::None);
}

// An exact, case-sensitive key match. The failure is not consumed, so it answers every later call
// of that member until it is replaced.
HRESULT CStoreContents::InjectedFailure(const std::wstring& member) const {
    const auto found = m_failures.find(member);
    return found == m_failures.end() ? S_OK : found->second;
}

// A linear, exact-match search of the whole call log.
bool CStoreContents::WasCalled(const std::wstring& member) const {
    return std::find(m_calls.begin(), m_calls.end(), member) != m_calls.end();
}

const CDriverSession* CStoreContents::FindSession(std::wstring_view name) const noexcept {
    return FindNamed(sessions, name);
}

const CSoftwareModule* CStoreContents::FindModule(std::wstring_view name) const noexcept {
    return FindNamed(modules, name);
}

}  // namespace iviconfig
