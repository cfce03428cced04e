#pragma once
// The descriptor of one COM member: which interface declares it and under which key its settings
// and keyword converters are found. Built once per member body and never changed afterwards.
#include <windows.h>
#include <string>
#include "StringKeyedMap.h"

class CCallContext {
public:
    // The key is "<interface>.<member>" with a leading "get_" or "put_" dropped, so that the
    // getter and the setter of one property share it.
    CCallContext(REFIID interfaceId, const char* interfaceName, const char* memberName);

    const IID& GetInterfaceId() const noexcept { return m_interfaceId; }
    const std::string& GetInterfaceName() const noexcept { return m_interfaceName; }
    const std::string& GetMemberName() const noexcept { return m_memberName; }
    const std::string& GetKey() const noexcept { return m_key; }
    // The key's bucket in a string-keyed map (an attribute cache), worked out once.
    unsigned GetKeyBucket() const noexcept { return m_keyBucket; }

private:
    IID m_interfaceId;
    std::string m_interfaceName;
    std::string m_memberName;
    std::string m_key;
    unsigned m_keyBucket;
};
