#pragma once
// Turns enum values of one type into instrument keywords and back, by the instrument model.
// Every value crosses as a 32-bit signed integer; a VARIANT_BOOL is sign-extended (VARIANT_TRUE
// is -1 both ways).
#include <string>

class IEnumCommandConverter {
public:
    // The value's first keyword; false when the value has none.
    virtual bool ValueToCommand(const std::string& model, long value, std::string& command) = 0;
    // The reply, trimmed of white space, looked up exactly; false (value untouched) when absent.
    virtual bool CommandToValue(const std::string& model, std::string response, long& value) = 0;
    virtual int GetMaxCommandLength() = 0;

protected:
    ~IEnumCommandConverter() = default;
};
