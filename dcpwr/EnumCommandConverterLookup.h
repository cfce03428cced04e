#pragma once
// Finds the keyword converter for an enum type name, as a format specifier names it, and the
// attribute key of the executing COM member. Null when the name has no keywords or the key does
// not select the name's converter. Raises std::bad_alloc when the converter cannot be built.
#include <string>
#include "dcpwr/IEnumCommandConverter.h"

IEnumCommandConverter* GetEnumCommandConverter(const std::string& enumName, const std::string& attributeKey);
