#include "dcpwr/VariantBoolConverter.h"
#include <windows.h>
#include <oleauto.h>
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include "core/TextTrim.h"

namespace {

struct BoolKeyword {
    const char* keyword;
    long value;
};

// Writing takes the first keyword of a value; reading accepts every keyword listed. Every model
// uses the same keywords.
class CVariantBoolConverter final : public IEnumCommandConverter {
public:
    CVariantBoolConverter(const char* trueKeyword, const char* falseKeyword, std::array<BoolKeyword, 4> replies)
        : m_trueKeyword(trueKeyword), m_falseKeyword(falseKeyword), m_replies(replies) {}

    bool ValueToCommand(const std::string&, long value, std::string& command) override {
        switch (static_cast<VARIANT_BOOL>(value)) {
            case VARIANT_TRUE:
            case 1: command = m_trueKeyword; return true;
            case VARIANT_FALSE: command = m_falseKeyword; return true;
            default: return false;
        }
    }

    bool CommandToValue(const std::string&, std::string response, long& value) override {
        const std::string_view reply = TrimWhiteSpace(response);
        for (const BoolKeyword& entry : m_replies) {
            if (entry.keyword && reply == entry.keyword) {
                value = entry.value;
                return true;
            }
        }
        return false;
    }

    int GetMaxCommandLength() override {
        int longest = 0;
        for (const BoolKeyword& entry : m_replies) {
            if (entry.keyword) longest = std::max(longest, static_cast<int>(std::strlen(entry.keyword)));
        }
        return longest;
    }

private:
    const char* m_trueKeyword;
    const char* m_falseKeyword;
    std::array<BoolKeyword, 4> m_replies;
};

}  // namespace

IEnumCommandConverter* GetVariantBoolConverter(const std::string& attributeKey) {
    static CVariantBoolConverter onOff(
        "ON", "OFF", {{{"ON", VARIANT_TRUE}, {"1", VARIANT_TRUE}, {"OFF", VARIANT_FALSE}, {"0", VARIANT_FALSE}}});
    static CVariantBoolConverter numeric("1", "0", {{{"1", VARIANT_TRUE}, {"0", VARIANT_FALSE}, {}, {}}});
    for (const char* key : {"IQuorvelStroviOutputs.Delay", "IQuorvelStroviOutputsTracking.Enabled"}) {
        if (::_stricmp(attributeKey.c_str(), key) == 0) return &onOff;
    }
    return &numeric;
}
