#pragma once
// Attributes in simulation: a getter answers from the cache entry of its key on the node it was
// called on, or with the simulated default of the attribute's type while the entry holds nothing
// valid; a setter stores the value as given. Nothing is sent, checked or coerced.
#include <windows.h>
#include <string>
#include "IviCom.h"
#include "QuorvelStroviLib.h"
#include "core/CallContext.h"
#include "core/Node.h"

// The answer of a simulated getter before any write: 0 for numbers and most enumerations.
template <class Value>
constexpr Value SimulatedDefault() noexcept {
    return Value{};
}
// VARIANT_BOOL attributes default to VARIANT_TRUE (-1).
template <>
constexpr VARIANT_BOOL SimulatedDefault<VARIANT_BOOL>() noexcept {
    return VARIANT_TRUE;
}
template <>
constexpr QuorvelStroviOutputRiseEnum SimulatedDefault<QuorvelStroviOutputRiseEnum>() noexcept {
    return QuorvelStroviOutputRiseFast;
}
template <>
constexpr QuorvelStroviTrackingModeEnum SimulatedDefault<QuorvelStroviTrackingModeEnum>() noexcept {
    return QuorvelStroviTrackingModeAbsolute;
}
template <>
constexpr QuorvelStroviOutputProtectionIsolateEnum
SimulatedDefault<QuorvelStroviOutputProtectionIsolateEnum>() noexcept {
    return QuorvelStroviOutputProtectionIsolateAll;
}

// The entry is the one of the member's key.
template <class Value>
HRESULT SimulatedGet(CNode& node, const CCallContext& member, Value& value) {
    if (!node.GetCacheEntry<Value>(member.GetKey(), member.GetKeyBucket())->TryGetValue(value))
        value = SimulatedDefault<Value>();
    return S_OK;
}

template <class Value>
HRESULT SimulatedPut(CNode& node, const CCallContext& member, Value value) {
    node.GetCacheEntry<Value>(member.GetKey(), member.GetKeyBucket())->Store(value);
    return S_OK;
}
