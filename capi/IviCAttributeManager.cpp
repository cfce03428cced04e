/*
 * Looks up attribute entries by binary search over the sorted table, and routes the string-valued
 * get and set through the same refusal checks as the typed templates.
 */
#include "capi/IviCAttributeManager.h"

#include <algorithm>

// lower_bound needs m_table sorted by id; it gives the first entry whose id is not below the key,
// so equality is checked before returning it.
const AttributeEntry* CIviCAttributeManager::Find(ViAttr id) const noexcept {
    const auto found = std::lower_bound(m_table.begin(), m_table.end(), id,
                                        [](const AttributeEntry& entry, ViAttr key) { return entry.id < key; });
    return found != m_table.end() && found->id == id ? &*found : nullptr;
}

ViStatus CIviCAttributeManager::GetAttribute(ViSession vi, ViConstString selector, ViAttr id, ViInt32 bufferSize,
                                             ViChar value[]) {
    ViStatus refusal = VI_SUCCESS;
    // On a null result FindCallbacks has already reported the refusal, and its status is returned
    // unchanged.
    const auto* callbacks = FindCallbacks<StringAttributeCallbacks>(vi, id, refusal);
    if (!callbacks) return refusal;
    if (!callbacks->getter) return ReportStatus(vi, IVI_ERROR_IVI_ATTR_NOT_READABLE);
    // bufferSize and value go to the callback untouched; any sizing of the text is the getter's
    // own.
    return callbacks->getter(vi, selector, bufferSize, value);
}

ViStatus CIviCAttributeManager::SetAttribute(ViSession vi, ViConstString selector, ViAttr id, ViConstString value) {
    ViStatus refusal = VI_SUCCESS;
    const auto* callbacks = FindCallbacks<StringAttributeCallbacks>(vi, id, refusal);
    if (!callbacks) return refusal;
    if (!callbacks->setter) return ReportStatus(vi, IVI_ERROR_IVI_ATTR_NOT_WRITABLE);
    return callbacks->setter(vi, selector, value);
}

ViStatus CIviCAttributeManager::RefuseSessionAttribute(ViSession vi, ViAttr id) {
    // A known identifier means the caller asked with the wrong type; an unknown one is an invalid
    // attribute.
    return ReportStatus(vi, Find(id) ? IVI_ERROR_TYPES_DO_NOT_MATCH : IVI_ERROR_INVALID_ATTRIBUTE);
}
