#include "dcpwr/VariantBoolConverter.h"
#include <windows.h>
#include <oleauto.h>
#include <string_view>
#include "core/TextCase.h"
#include "dcpwr/EnumCommandConverter.h"

namespace {

bool SelectsOnOff(const std::string& attributeKey) {
    constexpr std::string_view onOffKeys[] = {"IQuorvelStroviOutputs.Delay", "IQuorvelStroviOutputsTracking.Enabled"};
    for (std::string_view key : onOffKeys) {
        if (EqualsIgnoringCase(attributeKey, key)) return true;
    }
    return false;
}

}  // namespace

IEnumCommandConverter* GetVariantBoolConverter(const std::string& attributeKey) {
    // 1 writes like VARIANT_TRUE; every keyword that means true reads as VARIANT_TRUE, because
    // the entry of -1 comes after the entry of 1 and replaces its keywords.
    if (SelectsOnOff(attributeKey)) {
        static CEnumCommandConverter<VARIANT_BOOL> onOff(MakeEnumCommand<VARIANT_BOOL>(
            "", {{1, {"ON", "1"}}, {VARIANT_TRUE, {"ON", "1"}}, {VARIANT_FALSE, {"OFF", "0"}}}));
        return &onOff;
    }
    static CEnumCommandConverter<VARIANT_BOOL> numeric(
        MakeEnumCommand<VARIANT_BOOL>("", {{1, {"1"}}, {VARIANT_TRUE, {"1"}}, {VARIANT_FALSE, {"0"}}}));
    return &numeric;
}
