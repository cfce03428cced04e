/*
 * Maps an enum type name to its keyword converter by scanning a constant table of names. The first
 * row holding a name equal to enumName, ignoring case, decides the result, and its family function
 * is called with the attribute key. Rows with a null family are types without keywords, so their
 * names give null, and a name found in no row also gives null.
 */
#include "dcpwr/EnumCommandConverterLookup.h"
#include <string_view>
#include "core/TextCase.h"
#include "dcpwr/EnumConverters.h"
#include "dcpwr/VariantBoolConverter.h"

namespace {

using ConverterFamily = IEnumCommandConverter* (*)(const std::string& attributeKey);

struct EnumNames {
    // The unused slots of the eight are value-initialized to empty string_views, and the first
    // empty one ends the scan of its row.
    std::string_view names[8];  // up to the first empty one
    ConverterFamily family;     // null: the type has no keywords
};

// Tried in order; the first row naming the type decides. The short names of the measurement type
// reach the driver's own converter, never the class-standard one.
constexpr EnumNames kEnumNames[] = {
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
        for (std::string_view name : row.names) {
            if (name.empty()) break;
            // A match returns at once, even when the family answers null for this key, so a later
            // row holding the same name is never consulted.
            if (EqualsIgnoringCase(enumName, name)) return row.family ? row.family(attributeKey) : nullptr;
        }
    }
    return nullptr;
}
