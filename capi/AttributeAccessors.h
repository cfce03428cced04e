#pragma once
// The callbacks of the C attribute table, one template per pattern: a property of a driver-wide
// interface read or written, or a property of the output channels that the selector names read
// from the first of them or written to each in turn. Booleans reach COM as VARIANT_TRUE when not
// 0 and come back as 1 or 0; numbers and enumeration values pass unchanged.
#include <windows.h>
#include <oleauto.h>
#include <type_traits>
#include "QuorvelStroviLib.h"
#include "capi/ArgumentChecks.h"
#include "capi/BooleanConversion.h"
#include "capi/ChannelCalls.h"
#include "capi/DriverInterface.h"
#include "capi/SessionBridge.h"
#include "capi/StatusConversion.h"
#include "capi/StatusTables.h"
#include "capi/qvstrovi.h"

namespace attribute {

// The argument type of a one-argument COM member.
template <class Member>
struct MemberArgument;
template <class Owner, class Argument>
struct MemberArgument<HRESULT (STDMETHODCALLTYPE Owner::*)(Argument)> {
    using Type = Argument;
};
template <auto Member>
using ComValueOf = std::remove_pointer_t<typename MemberArgument<decltype(Member)>::Type>;

// The C type of a COM property value.
template <class Com>
using CValueOf = std::conditional_t<std::is_same_v<Com, VARIANT_BOOL>, ViBoolean,
                                    std::conditional_t<std::is_same_v<Com, DOUBLE>, ViReal64, ViInt32>>;

template <class Com>
CValueOf<Com> ToC(Com value) noexcept {
    if constexpr (std::is_same_v<Com, VARIANT_BOOL>)
        return ToViBoolean(value);
    else
        return static_cast<CValueOf<Com>>(value);
}

template <class Com>
Com ToCom(CValueOf<Com> value) noexcept {
    if constexpr (std::is_same_v<Com, VARIANT_BOOL>)
        return ToVariantBool(value);
    else
        return static_cast<Com>(value);
}

inline ViStatus NullValuePointer(ViSession vi) noexcept { return RefuseNullPointer(vi, "AttributeValue"); }

// A property of a driver-wide interface; the selector is not used.
template <class Interface, auto Get, NullSession nullSession = NullSession::Invalid>
ViStatus SessionGetter(ViSession vi, ViConstString, CValueOf<ComValueOf<Get>>* value) {
    if (!value) return NullValuePointer(vi);
    CDriverInterface<Interface> itf;
    if (const ViStatus status = GetDriverInterface(vi, itf, nullSession)) return status;
    ComValueOf<Get> read{};
    const ViStatus status = ConvertHResult(vi, (itf.Get()->*Get)(&read));
    if (status >= 0) *value = ToC(read);
    return status;
}

template <class Interface, auto Put>
ViStatus SessionSetter(ViSession vi, ViConstString, CValueOf<ComValueOf<Put>> value) {
    CDriverInterface<Interface> itf;
    if (const ViStatus status = GetDriverInterface(vi, itf)) return status;
    return ConvertHResult(vi, (itf.Get()->*Put)(ToCom<ComValueOf<Put>>(value)));
}

// The one getter that reads before it looks at its pointer: a null pointer after a good read is
// 0x80000000 with nothing recorded.
inline ViStatus QueryInstrumentStatusGetter(ViSession vi, ViConstString, ViBoolean* value) {
    CDriverInterface<IIviDriverOperation> operation;
    if (const ViStatus status = GetDriverInterface(vi, operation)) return status;
    VARIANT_BOOL read = VARIANT_FALSE;
    const ViStatus status = ConvertHResult(vi, operation->get_QueryInstrumentStatus(&read));
    if (status < 0) return status;
    if (!value) return status != VI_SUCCESS ? status : UnlistedFailure;
    *value = ToC(read);
    return status;
}

// A property of the first channel that the selector names; a range is refused.
template <class Interface, auto Get>
ViStatus ChannelGetter(ViSession vi, ViConstString selector, CValueOf<ComValueOf<Get>>* value) {
    if (!value) return NullValuePointer(vi);
    ComValueOf<Get> read{};
    const ViStatus status =
        CallFirstChannel<Interface>(vi, selector, [&](Interface& channel) { return (channel.*Get)(&read); });
    if (status >= 0) *value = ToC(read);
    return status;
}

// Written to every channel that the selector names, in order, up to the first that does not
// succeed; those before it keep their new value, those after it are not touched.
template <class Interface, auto Put>
ViStatus ChannelSetter(ViSession vi, ViConstString selector, CValueOf<ComValueOf<Put>> value) {
    return CallEachChannel<Interface>(
        vi, selector, [&](Interface& channel) { return (channel.*Put)(ToCom<ComValueOf<Put>>(value)); });
}

}  // namespace attribute
