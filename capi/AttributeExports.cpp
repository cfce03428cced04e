// The exported generic attribute functions: every attribute of the table by identifier.
#include "capi/CApiGuard.h"
#include "capi/IviCAttributeMap.h"
#include "capi/qvstrovi.h"

namespace {

// Each export gets the attribute table through this accessor, which asks
// CIviCAttributeMap::Instance for it on every call instead of holding a reference of its own.
CIviCAttributeMap& Attributes() noexcept { return CIviCAttributeMap::Instance(); }

}  // namespace

// Each getter runs inside CApiGuard, so an exception from the table or a callback becomes
// 0xBFFA0056 or 0xBFFA0000 rather than crossing the C boundary. The GetAttribute overload is
// chosen by the pointer type of AttributeValue.
ViStatus _VI_FUNC qvstrovi_GetAttributeViInt32(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                               ViInt32* AttributeValue) {
    // The lambda captures the arguments by reference. This is sound because CApiGuard calls it at
    // once, before this function returns.
    return CApiGuard(Vi, [&] { return Attributes().GetAttribute(Vi, RepCapIdentifier, AttributeID, AttributeValue); });
}

ViStatus _VI_FUNC qvstrovi_GetAttributeViReal64(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                                ViReal64* AttributeValue) {
    return CApiGuard(Vi, [&] { return Attributes().GetAttribute(Vi, RepCapIdentifier, AttributeID, AttributeValue); });
}

ViStatus _VI_FUNC qvstrovi_GetAttributeViBoolean(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                                 ViBoolean* AttributeValue) {
    return CApiGuard(Vi, [&] { return Attributes().GetAttribute(Vi, RepCapIdentifier, AttributeID, AttributeValue); });
}

// No table attribute has the ViSession type (code 5). The selector and the output pointer are
// unnamed and not passed on, so the output is never written, and RefuseSessionAttribute answers
// from the identifier alone.
ViStatus _VI_FUNC qvstrovi_GetAttributeViSession(ViSession Vi, ViConstString, ViAttr AttributeID, ViSession*) {
    return CApiGuard(Vi, [&] { return Attributes().RefuseSessionAttribute(Vi, AttributeID); });
}

// The buffer size travels with the buffer to the string overload of GetAttribute. How a short or
// null buffer is handled is decided there and in the string callback.
ViStatus _VI_FUNC qvstrovi_GetAttributeViString(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                                ViInt32 AttributeValueBufferSize, ViChar AttributeValue[]) {
    return CApiGuard(Vi, [&] {
        return Attributes().GetAttribute(Vi, RepCapIdentifier, AttributeID, AttributeValueBufferSize, AttributeValue);
    });
}

// Setters take the value itself, not a pointer. The SetAttribute overload is picked by its type,
// so a ViInt32 here can only reach an entry registered with ViInt32 callbacks.
ViStatus _VI_FUNC qvstrovi_SetAttributeViInt32(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                               ViInt32 AttributeValue) {
    return CApiGuard(Vi, [&] { return Attributes().SetAttribute(Vi, RepCapIdentifier, AttributeID, AttributeValue); });
}

ViStatus _VI_FUNC qvstrovi_SetAttributeViReal64(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                                ViReal64 AttributeValue) {
    return CApiGuard(Vi, [&] { return Attributes().SetAttribute(Vi, RepCapIdentifier, AttributeID, AttributeValue); });
}

ViStatus _VI_FUNC qvstrovi_SetAttributeViBoolean(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                                 ViBoolean AttributeValue) {
    return CApiGuard(Vi, [&] { return Attributes().SetAttribute(Vi, RepCapIdentifier, AttributeID, AttributeValue); });
}

// As with the getter, the session value is dropped unread and the identifier alone decides the
// refusal.
ViStatus _VI_FUNC qvstrovi_SetAttributeViSession(ViSession Vi, ViConstString, ViAttr AttributeID, ViSession) {
    return CApiGuard(Vi, [&] { return Attributes().RefuseSessionAttribute(Vi, AttributeID); });
}

// The text goes on as ViConstString to the string overload. It is not copied or checked here; any
// null or length handling belongs to the table's string setter.
ViStatus _VI_FUNC qvstrovi_SetAttributeViString(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                                ViConstString AttributeValue) {
    return CApiGuard(Vi, [&] { return Attributes().SetAttribute(Vi, RepCapIdentifier, AttributeID, AttributeValue); });
}
