/*
 * Answers QueryInterface from an interface map: it adds the chosen entry's offset to the object's
 * address and takes a reference through the interface found there.
 */
#include "ComInterfaceMap.h"

namespace atl {

HRESULT InternalQueryInterface(void* object, const ComInterfaceEntry* map, REFIID iid, void** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    const ComInterfaceEntry* found = nullptr;
    if (IsEqualIID(iid, IID_IUnknown)) {
        found = map;
    } else {
        for (const ComInterfaceEntry* entry = map; entry->iid; ++entry) {
            if (IsEqualIID(iid, *entry->iid)) {
                found = entry;
                break;
            }
        }
    }
    // An empty map, whose first entry is the terminator, answers even IUnknown with E_NOINTERFACE.
    if (!found || !found->iid) return E_NOINTERFACE;
    auto* part = reinterpret_cast<IUnknown*>(static_cast<char*>(object) + found->offset);
    part->AddRef();
    *out = part;
    return S_OK;
}

}  // namespace atl
