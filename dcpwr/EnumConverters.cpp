/*
 * Each function holds its converter as a function-local static with a single table under the empty
 * model name, so every model reaches it through the table-for-every-model fallback of
 * CModelBasedMap::Find. The attribute-key test runs before the static's declaration, so a refused
 * key never constructs the converter. Once built, the converter is shared by all later callers.
 */
#include "dcpwr/EnumConverters.h"
#include <string_view>
#include "QuorvelStroviLib.h"
#include "core/TextCase.h"
#include "dcpwr/EnumCommandConverter.h"

namespace {

// The empty key selects every converter. Case is ignored, so "iividcpwroutput.measure" also
// selects the IIviDCPwrOutput.Measure converter.
bool Selects(const std::string& attributeKey, std::string_view memberKey) {
    return attributeKey.empty() || EqualsIgnoringCase(attributeKey, memberKey);
}

}  // namespace

IEnumCommandConverter* GetIviDCPwrMeasurementTypeConverter(const std::string& attributeKey) {
    if (!Selects(attributeKey, "IIviDCPwrOutput.Measure")) return nullptr;
    // The first call that passes the key test constructs the converter once; concurrent first
    // calls wait for that construction to finish.
    static CEnumCommandConverter<long> converter(
        MakeEnumCommand<long>("", {{IviDCPwrMeasurementCurrent, {"CURR"}}, {IviDCPwrMeasurementVoltage, {"VOLT"}}}));
    return &converter;
}

IEnumCommandConverter* GetMeasurementTypeConverter(const std::string& attributeKey) {
    if (!Selects(attributeKey, "IQuorvelStroviOutputChannel.Measure")) return nullptr;
    // These are the same keywords as the class-standard measurement type, but this converter is
    // separate and has its own member key, so each key picks only its own table.
    static CEnumCommandConverter<long> converter(MakeEnumCommand<long>(
        "", {{QuorvelStroviMeasurementTypeCurrent, {"CURR"}}, {QuorvelStroviMeasurementTypeVoltage, {"VOLT"}}}));
    return &converter;
}

IEnumCommandConverter* GetOutputPriorityConverter(const std::string& attributeKey) {
    if (!Selects(attributeKey, "IQuorvelStroviOutputChannel.OutputPriority")) return nullptr;
    static CEnumCommandConverter<long> converter(MakeEnumCommand<long>(
        "",
        {{QuorvelStroviOutputPriorityConstantCurrent, {"CC"}}, {QuorvelStroviOutputPriorityConstantVoltage, {"CV"}}}));
    return &converter;
}

IEnumCommandConverter* GetOutputProtectionIsolateConverter(const std::string& attributeKey) {
    if (!Selects(attributeKey, "IQuorvelStroviOutputs.OutputProtectionIsolate")) return nullptr;
    static CEnumCommandConverter<long> converter(MakeEnumCommand<long>(
        "",
        {{QuorvelStroviOutputProtectionIsolateSelf, {"SELF"}}, {QuorvelStroviOutputProtectionIsolateAll, {"ALL"}}}));
    return &converter;
}

IEnumCommandConverter* GetOutputRiseConverter(const std::string& attributeKey) {
    if (!Selects(attributeKey, "IQuorvelStroviOutputChannel.OutputRise")) return nullptr;
    static CEnumCommandConverter<long> converter(
        MakeEnumCommand<long>("", {{QuorvelStroviOutputRiseSlow, {"SLOW"}}, {QuorvelStroviOutputRiseFast, {"FAST"}}}));
    return &converter;
}

IEnumCommandConverter* GetTrackingModeConverter(const std::string& attributeKey) {
    if (!Selects(attributeKey, "IQuorvelStroviOutputsTracking.TrackingMode")) return nullptr;
    static CEnumCommandConverter<long> converter(MakeEnumCommand<long>(
        "", {{QuorvelStroviTrackingModeRatio, {"RAT"}}, {QuorvelStroviTrackingModeAbsolute, {"ABS"}}}));
    return &converter;
}
