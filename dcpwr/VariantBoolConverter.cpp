#include "dcpwr/VariantBoolConverter.h"
#include <windows.h>
#include <oleauto.h>
#include "dcpwr/EnumCommandConverter.h"

namespace {

bool SelectsOnOff(const std::string& attributeKey) {
    for (const char* key : {"IQuorvelStroviOutputs.Delay", "IQuorvelStroviOutputsTracking.Enabled"}) {
        if (::_stricmp(attributeKey.c_str(), key) == 0) return true;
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
