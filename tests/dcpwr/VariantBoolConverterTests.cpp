// The keywords of VARIANT_BOOL attributes, chosen by the attribute key.
#include <gtest/gtest.h>
#include <windows.h>
#include <oaidl.h>
#include <string>
#include "dcpwr/VariantBoolConverter.h"

namespace {

// Each case pairs an attribute key with the keywords the converter is expected to pick; the
// lowercase tracking key still gets "ON" and "OFF", and the empty key falls to the digits.
TEST(VariantBoolConverterTest, SwitchesOfTheOutputsUseOnAndOffAllOthersDigits) {
    const struct {
        const char* key;
        const char* trueKeyword;
        const char* falseKeyword;
        // The length GetMaxCommandLength must report, which is the longer keyword: 3 for "OFF", 1
        // for the digits.
        int longest;
    } cases[] = {
        {"IQuorvelStroviOutputs.Delay", "ON", "OFF", 3},
        {"iquorvelstrovioutputstracking.ENABLED", "ON", "OFF", 3},
        {"IQuorvelStroviOutputChannel.Enabled", "1", "0", 1},
        {"IQuorvelStroviOutputsTracking.Sync", "1", "0", 1},
        {"", "1", "0", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        IEnumCommandConverter* converter = GetVariantBoolConverter(c.key);
        ASSERT_NE(nullptr, converter);
        std::string keyword;
        // All three spellings of true must give the true keyword.
        for (long value : {-1L, 1L, 0xFFFFL}) {  // VARIANT_TRUE, 1 and VARIANT_TRUE in 16 bits
            EXPECT_TRUE(converter->ValueToCommand("VTX20-A2", value, keyword));
            EXPECT_EQ(c.trueKeyword, keyword);
        }
        EXPECT_TRUE(converter->ValueToCommand("VTX20-A2", 0, keyword));
        EXPECT_EQ(c.falseKeyword, keyword);
        keyword = "kept";
        // 2 is neither a true spelling nor 0, so the call fails and keyword must keep its earlier
        // text.
        EXPECT_FALSE(converter->ValueToCommand("VTX20-A2", 2, keyword));
        EXPECT_EQ("kept", keyword);

        // Starting from 5 shows whether a call wrote value at all.
        long value = 5;
        // The space and newline around the keyword are expected to be trimmed before matching.
        EXPECT_TRUE(converter->CommandToValue("", std::string(" ") + c.trueKeyword + "\n", value));
        EXPECT_EQ(VARIANT_TRUE, value);
        // "0" is taken as false even for keys whose false keyword is "OFF".
        EXPECT_TRUE(converter->CommandToValue("", "0", value));
        EXPECT_EQ(VARIANT_FALSE, value);
        value = 5;
        EXPECT_FALSE(converter->CommandToValue("", "on", value));  // keywords are matched with case
        EXPECT_FALSE(converter->CommandToValue("", "", value));
        // After the two failed calls value must still hold 5.
        EXPECT_EQ(5, value);
        EXPECT_EQ(c.longest, converter->GetMaxCommandLength());
    }
}

}  // namespace
