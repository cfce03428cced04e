#pragma once
// Ordered interface map of a COM class: IID -> offset of the sub-object that answers it.
// The first entry also answers IUnknown, so every IUnknown query of one object gives one pointer.
#include <windows.h>
#include <unknwn.h>
#include <cstdint>

namespace atl {

struct ComInterfaceEntry {
    const IID* iid;  // null ends the map
    std::uintptr_t offset;
};

template <class Class, class Interface>
std::uintptr_t InterfaceOffset() noexcept {
    // Any non-null base address works; 8 keeps the arithmetic clear of null-pointer special cases.
    constexpr std::uintptr_t base = 8;
    return reinterpret_cast<std::uintptr_t>(static_cast<Interface*>(reinterpret_cast<Class*>(base))) - base;
}

// QueryInterface over a map; the reference is added through the found interface so that a
// contained object's reference goes to its controlling unknown.
HRESULT InternalQueryInterface(void* object, const ComInterfaceEntry* map, REFIID iid, void** out) noexcept;

}  // namespace atl

#define BEGIN_COM_MAP(Class)                                                             \
    using ComMapClass = Class;                                                           \
    HRESULT _InternalQueryInterface(REFIID iid, void** out) noexcept {                   \
        return ::atl::InternalQueryInterface(this, GetComMap(), iid, out);               \
    }                                                                                    \
    IUnknown* GetUnknown() noexcept {                                                    \
        return reinterpret_cast<IUnknown*>(reinterpret_cast<char*>(this) + GetComMap()[0].offset); \
    }                                                                                    \
    static const ::atl::ComInterfaceEntry* GetComMap() {                                \
        static const ::atl::ComInterfaceEntry entries[] = {

// The interface is answered by its own part of the class.
#define COM_INTERFACE_ENTRY(Interface) {&__uuidof(Interface), ::atl::InterfaceOffset<ComMapClass, Interface>()},
// The interface is answered by the part of a derived interface (a base reached through it).
#define COM_INTERFACE_ENTRY2(Interface, Via) {&__uuidof(Interface), ::atl::InterfaceOffset<ComMapClass, Via>()},

#define END_COM_MAP()   \
    {nullptr, 0}        \
    }                   \
    ;                   \
    return entries;     \
    }
