#pragma once
// The keyword converter for the VARIANT_BOOL values of an attribute, chosen by the attribute key
// (compared without regard to case): "ON"/"OFF" for the outputs-wide delay and tracking switches,
// "1"/"0" for every other key. Never null; raises std::bad_alloc when the converter cannot be
// built, and a later call builds it again.
#include <string>
#include "dcpwr/IEnumCommandConverter.h"

IEnumCommandConverter* GetVariantBoolConverter(const std::string& attributeKey);
