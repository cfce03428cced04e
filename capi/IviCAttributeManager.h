#pragma once
// The generic attribute entry points over a table of attributes sorted by identifier: the checks
// (unknown identifier, other value type, no getter, no setter), each reported through the derived
// class, then the attribute's callback with the caller's arguments unchanged. The session is not
// looked at before the callback runs.
#include <span>
#include <variant>
#include "capi/AttributeEntry.h"

class CIviCAttributeManager {
public:
    template <class Value>
    ViStatus GetAttribute(ViSession vi, ViConstString selector, ViAttr id, Value* value) {
        ViStatus refusal = VI_SUCCESS;
        const auto* callbacks = FindCallbacks<AttributeCallbacks<Value>>(vi, id, refusal);
        if (!callbacks) return refusal;
        if (!callbacks->getter) return ReportStatus(vi, IVI_ERROR_IVI_ATTR_NOT_READABLE);
        return callbacks->getter(vi, selector, value);
    }
    template <class Value>
    ViStatus SetAttribute(ViSession vi, ViConstString selector, ViAttr id, Value value) {
        ViStatus refusal = VI_SUCCESS;
        const auto* callbacks = FindCallbacks<AttributeCallbacks<Value>>(vi, id, refusal);
        if (!callbacks) return refusal;
        if (!callbacks->setter) return ReportStatus(vi, IVI_ERROR_IVI_ATTR_NOT_WRITABLE);
        return callbacks->setter(vi, selector, value);
    }
    ViStatus GetAttribute(ViSession vi, ViConstString selector, ViAttr id, ViInt32 bufferSize, ViChar value[]);
    ViStatus SetAttribute(ViSession vi, ViConstString selector, ViAttr id, ViConstString value);
    // No attribute has the type ViSession: the identifier is unknown or of another type.
    ViStatus RefuseSessionAttribute(ViSession vi, ViAttr id);

protected:
    explicit CIviCAttributeManager(std::span<const AttributeEntry> table) noexcept : m_table(table) {}
    ~CIviCAttributeManager() = default;

    virtual ViStatus ReportStatus(ViSession vi, ViStatus status) = 0;

private:
    const AttributeEntry* Find(ViAttr id) const noexcept;

    // The callbacks of the identifier for the value type, or null with the refusal reported and
    // its status in refusal.
    template <class Callbacks>
    const Callbacks* FindCallbacks(ViSession vi, ViAttr id, ViStatus& refusal) {
        const AttributeEntry* entry = Find(id);
        if (!entry) {
            refusal = ReportStatus(vi, IVI_ERROR_INVALID_ATTRIBUTE);
            return nullptr;
        }
        const auto* callbacks = std::get_if<Callbacks>(&entry->access);
        if (!callbacks) refusal = ReportStatus(vi, IVI_ERROR_TYPES_DO_NOT_MATCH);
        return callbacks;
    }

    std::span<const AttributeEntry> m_table;
};
