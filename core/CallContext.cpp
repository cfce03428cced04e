/*
 * Builds a member descriptor's lookup key and caches that key's map bucket, so lookups need not
 * hash the key again.
 */
#include "core/CallContext.h"
#include <string_view>

namespace {

// For example "get_Voltage" and "put_Voltage" both give "Voltage"; names shorter than four
// characters, or with another prefix, come back unchanged.
std::string_view PropertyName(std::string_view memberName) {
    constexpr std::size_t prefixLength = 4;
    std::string_view prefix = memberName.substr(0, prefixLength);
    if (prefix == "put_" || prefix == "get_") return memberName.substr(prefixLength);
    return memberName;
}

}  // namespace

CCallContext::CCallContext(REFIID interfaceId, const char* interfaceName, const char* memberName)
    : m_interfaceId(interfaceId), m_interfaceName(interfaceName), m_memberName(memberName) {
    m_key.reserve(m_interfaceName.size() + 1 + m_memberName.size());
    // With interface "IFoo" the key becomes "IFoo.Voltage".
    m_key.append(m_interfaceName).append(1, '.').append(PropertyName(m_memberName));
    m_keyBucket = atl::StringKeyBucket(m_key);
}
