#pragma once
// The keyword converters of the driver's enum types, one function per type. Each answers its
// converter for the empty attribute key and for the key of the one member that speaks the type
// (keys compared without regard to case), and null for any other key, so that a keyword table is
// used only where it belongs. Every model uses the same keywords. Raise std::bad_alloc when the
// converter cannot be built; a later call builds it again.
#include <string>
#include "dcpwr/IEnumCommandConverter.h"

// "IIviDCPwrOutput.Measure": 0 "CURR", 1 "VOLT".
IEnumCommandConverter* GetIviDCPwrMeasurementTypeConverter(const std::string& attributeKey);
// "IQuorvelStroviOutputChannel.Measure": 0 "CURR", 1 "VOLT".
IEnumCommandConverter* GetMeasurementTypeConverter(const std::string& attributeKey);
// "IQuorvelStroviOutputChannel.OutputPriority": 0 "CC", 1 "CV".
IEnumCommandConverter* GetOutputPriorityConverter(const std::string& attributeKey);
// "IQuorvelStroviOutputs.OutputProtectionIsolate": 0 "SELF", 1 "ALL".
IEnumCommandConverter* GetOutputProtectionIsolateConverter(const std::string& attributeKey);
// "IQuorvelStroviOutputChannel.OutputRise": 0 "SLOW", 1 "FAST".
IEnumCommandConverter* GetOutputRiseConverter(const std::string& attributeKey);
// "IQuorvelStroviOutputsTracking.TrackingMode": 0 "RAT", 1 "ABS".
IEnumCommandConverter* GetTrackingModeConverter(const std::string& attributeKey);
