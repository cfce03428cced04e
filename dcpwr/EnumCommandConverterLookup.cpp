#include "dcpwr/EnumCommandConverterLookup.h"
#include <windows.h>
#include "dcpwr/EnumConverters.h"
#include "dcpwr/VariantBoolConverter.h"

namespace {

using ConverterFamily = IEnumCommandConverter* (*)(const std::string& attributeKey);

struct EnumNames {
    const char* names[8];  // up to the first null
    ConverterFamily family;  // null: the type has no keywords
};

// Tried in order; the first row naming the type decides. The short names of the measurement type
// reach the driver's own converter, never the class-standard one.
const EnumNames kEnumNames[] = {
    {{"VARIANT_BOOL"}, &GetVariantBoolConverter},
    {{"MeasurementType", "QuorvelStroviMeasurementTypeEnum", "QuorvelStroviMeasurementType", "MeasurementTypeEnum"},
     &GetMeasurementTypeConverter},
    {{"OutputState", "QuorvelStroviOutputStateEnum", "QuorvelStroviOutputState", "OutputStateEnum"}, nullptr},
    {{"OutputProtectionIsolate", "QuorvelStroviOutputProtectionIsolateEnum", "QuorvelStroviOutputProtectionIsolate",
      "OutputProtectionIsolateEnum"},
     &GetOutputProtectionIsolateConverter},
    {{"OutputRise", "QuorvelStroviOutputRiseEnum", "QuorvelStroviOutputRise", "OutputRiseEnum"},
     &GetOutputRiseConverter},
    {{"OutputPriority", "QuorvelStroviOutputPriorityEnum", "QuorvelStroviOutputPriority", "OutputPriorityEnum"},
     &GetOutputPriorityConverter},
    {{"TrackingMode", "QuorvelStroviTrackingModeEnum", "QuorvelStroviTrackingMode", "TrackingModeEnum"},
     &GetTrackingModeConverter},
    {{"CurrentLimitBehavior", "IviDCPwrCurrentLimitBehaviorEnum", "IviDCPwrCurrentLimitBehavior",
      "CurrentLimitBehaviorEnum", "RangeType", "IviDCPwrRangeTypeEnum", "IviDCPwrRangeType", "RangeTypeEnum"},
     nullptr},
    {{"IviDCPwrMeasurementTypeEnum", "IviDCPwrMeasurementType"}, &GetIviDCPwrMeasurementTypeConverter},
    {{"IviDCPwrOutputStateEnum", "IviDCPwrOutputState", "TriggerSource", "IviDCPwrTriggerSourceEnum",
      "IviDCPwrTriggerSource", "TriggerSourceEnum"},
     nullptr},
};

}  // namespace

IEnumCommandConverter* GetEnumCommandConverter(const std::string& enumName, const std::string& attributeKey) {
    for (const EnumNames& row : kEnumNames) {
        for (const char* name : row.names) {
            if (!name) break;
            if (::_stricmp(enumName.c_str(), name) == 0) return row.family ? row.family(attributeKey) : nullptr;
        }
    }
    return nullptr;
}
