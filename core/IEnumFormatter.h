#pragma once
// Turns an enum value into the current model's instrument keyword and back. The keyword table is
// chosen by the enum type name and the key of the executing COM member.
#include <windows.h>
#include <string>

class IEnumFormatter {
public:
    virtual HRESULT ValueToCommand(const std::string& enumName, long value, std::string& command) = 0;
    virtual HRESULT CommandToValue(const std::string& enumName, const std::string& command, long& value) = 0;
    // The length of the longest keyword; 0 when the name has no keyword table.
    virtual long GetMaxCommandLength(const std::string& enumName) = 0;

protected:
    ~IEnumFormatter() = default;
};
