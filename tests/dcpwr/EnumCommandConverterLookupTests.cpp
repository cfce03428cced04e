// Which keyword converter an enum type name and a member key find, and what it makes of values
// and replies.
#include <gtest/gtest.h>
#include <windows.h>
#include <oaidl.h>
#include <optional>
#include <string>
#include "dcpwr/EnumCommandConverterLookup.h"
#include "dcpwr/EnumConverters.h"
#include "dcpwr/VariantBoolConverter.h"

namespace {

// Every conversion is run against each of these models, including the empty name and one no table
// knows. The expected keywords and values are the same for all of them, so the tables tested here
// must not vary by model.
constexpr const char* kModels[] = {"", "VTX20-A2", "VTX20-A3", "VTX20-A4", "Other"};

// Type names match with or without the Enum suffix and the QuorvelStrovi prefix, in any letter
// case, and keys also match in any case. A key for another member gives null even when the type
// matches, as OutputRise with the OutputPriority key shows. A name with a leading space finds
// nothing.
TEST(EnumCommandConverterLookupTest, NameAndKeyChooseTheConverter) {
    // Fetching the converters from their own getters lets each lookup be checked by pointer. For
    // VARIANT_BOOL, the Delay key gives the ON/OFF table and the empty key gives the numeric one.
    IEnumCommandConverter* const onOff = GetVariantBoolConverter("IQuorvelStroviOutputs.Delay");
    IEnumCommandConverter* const numeric = GetVariantBoolConverter("");
    IEnumCommandConverter* const iviMeasurement = GetIviDCPwrMeasurementTypeConverter("");
    IEnumCommandConverter* const measurement = GetMeasurementTypeConverter("");
    IEnumCommandConverter* const priority = GetOutputPriorityConverter("");
    IEnumCommandConverter* const isolate = GetOutputProtectionIsolateConverter("");
    IEnumCommandConverter* const rise = GetOutputRiseConverter("");
    IEnumCommandConverter* const tracking = GetTrackingModeConverter("");
    // If both getters returned one converter, the onOff and numeric cases could not tell keys
    // apart, so the rest of the table would prove nothing.
    ASSERT_NE(onOff, numeric);
    // An empty key accepts the named type's default converter: numeric for VARIANT_BOOL, and the
    // single table of each other type.
    const struct {
        const char* name;
        const char* key;
        IEnumCommandConverter* expected;
    } cases[] = {
        {"VARIANT_BOOL", "IQuorvelStroviOutputs.Delay", onOff},
        {"variant_bool", "IQUORVELSTROVIOUTPUTSTRACKING.ENABLED", onOff},
        {"VARIANT_BOOL", "IIviDCPwrOutput.Enabled", numeric},
        {"VARIANT_BOOL", "IQuorvelStroviOutputsTracking.Sync", numeric},
        {"VARIANT_BOOL", "", numeric},
        {"VARIANT_BOOL", "Anything.Else", numeric},
        // The class-standard name the IviDCPwr Measure formats with.
        {"IviDCPwrMeasurementTypeEnum", "IIviDCPwrOutput.Measure", iviMeasurement},
        {"IviDCPwrMeasurementType", "iividcpwroutput.measure", iviMeasurement},
        {"IviDCPwrMeasurementTypeEnum", "", iviMeasurement},
        {"IviDCPwrMeasurementTypeEnum", "IQuorvelStroviOutputChannel.Measure", nullptr},
        // The short names are the driver's own measurement type.
        {"MeasurementType", "IIviDCPwrOutput.Measure", nullptr},
        {"MeasurementTypeEnum", "IQuorvelStroviOutputChannel.Measure", measurement},
        {"QuorvelStroviMeasurementTypeEnum", "IQuorvelStroviOutputChannel.Measure", measurement},
        {"QuorvelStroviMeasurementType", "", measurement},
        {"outputrise", "IQuorvelStroviOutputChannel.OutputRise", rise},
        {"OutputRiseEnum", "IQuorvelStroviOutputChannel.OutputRise", rise},
        {"QuorvelStroviOutputRiseEnum", "IQuorvelStroviOutputChannel.OutputRise", rise},
        {"QuorvelStroviOutputRise", "", rise},
        {"QuorvelStroviOutputRiseEnum", "IQuorvelStroviOutputChannel.OutputPriority", nullptr},
        {"QuorvelStroviOutputPriorityEnum", "IQuorvelStroviOutputChannel.OutputPriority", priority},
        {"OutputPriority", "", priority},
        {"QuorvelStroviOutputProtectionIsolateEnum", "IQuorvelStroviOutputs.OutputProtectionIsolate", isolate},
        {"OutputProtectionIsolateEnum", "", isolate},
        {"QuorvelStroviTrackingModeEnum", "IQuorvelStroviOutputsTracking.TrackingMode", tracking},
        {"TrackingMode", "", tracking},
        {"TrackingModeEnum", "IQuorvelStroviOutputs.Delay", nullptr},
        // Types without keywords, and names of no type.
        {"QuorvelStroviOutputStateEnum", "", nullptr},
        {"OutputState", "", nullptr},
        {"IviDCPwrOutputStateEnum", "", nullptr},
        {"IviDCPwrCurrentLimitBehaviorEnum", "", nullptr},
        {"RangeTypeEnum", "", nullptr},
        {"IviDCPwrTriggerSource", "", nullptr},
        {"VisaDataBitsEnum", "", nullptr},
        {"", "", nullptr},
        {" OutputRise", "", nullptr},
    };
    // The trace names the failing row, since every row shares one EXPECT.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.key);
        EXPECT_EQ(c.expected, GetEnumCommandConverter(c.name, c.key));
    }
}

// One row of the conversion table: a type name and key that choose the converter, and the value to
// convert.
struct ConversionCase {
    const char* name;
    const char* key;
    long value;
    const char* keyword;  // null: the value has none
};

// A value becomes its first keyword. VARIANT_TRUE (-1) and 1 both give ON for Delay and 1 for
// Enabled, while 2 has no keyword in either table. For 0x10001 (65537), the low 16 bits are 1, so
// it also gives 1.
TEST(EnumCommandConverterLookupTest, ValuesBecomeTheirFirstKeywordForEveryModel) {
    const ConversionCase cases[] = {
        {"VARIANT_BOOL", "IQuorvelStroviOutputs.Delay", VARIANT_TRUE, "ON"},
        {"VARIANT_BOOL", "IQuorvelStroviOutputs.Delay", 1, "ON"},
        {"VARIANT_BOOL", "IQuorvelStroviOutputs.Delay", VARIANT_FALSE, "OFF"},
        {"VARIANT_BOOL", "IQuorvelStroviOutputs.Delay", 2, nullptr},
        {"VARIANT_BOOL", "IIviDCPwrOutput.Enabled", VARIANT_TRUE, "1"},
        {"VARIANT_BOOL", "IIviDCPwrOutput.Enabled", 1, "1"},
        {"VARIANT_BOOL", "IIviDCPwrOutput.Enabled", VARIANT_FALSE, "0"},
        {"VARIANT_BOOL", "IIviDCPwrOutput.Enabled", 2, nullptr},
        {"VARIANT_BOOL", "IIviDCPwrOutput.Enabled", 0x10001, "1"},  // the low 16 bits count
        {"IviDCPwrMeasurementTypeEnum", "IIviDCPwrOutput.Measure", 0, "CURR"},
        {"IviDCPwrMeasurementTypeEnum", "IIviDCPwrOutput.Measure", 1, "VOLT"},
        {"IviDCPwrMeasurementTypeEnum", "IIviDCPwrOutput.Measure", 7, nullptr},
        {"QuorvelStroviMeasurementTypeEnum", "IQuorvelStroviOutputChannel.Measure", 1, "VOLT"},
        {"QuorvelStroviMeasurementTypeEnum", "IQuorvelStroviOutputChannel.Measure", 5, nullptr},
        {"QuorvelStroviOutputPriorityEnum", "IQuorvelStroviOutputChannel.OutputPriority", 0, "CC"},
        {"QuorvelStroviOutputPriorityEnum", "IQuorvelStroviOutputChannel.OutputPriority", 1, "CV"},
        {"QuorvelStroviOutputProtectionIsolateEnum", "IQuorvelStroviOutputs.OutputProtectionIsolate", 0, "SELF"},
        {"QuorvelStroviOutputProtectionIsolateEnum", "IQuorvelStroviOutputs.OutputProtectionIsolate", 1, "ALL"},
        {"QuorvelStroviOutputRiseEnum", "IQuorvelStroviOutputChannel.OutputRise", 0, "SLOW"},
        {"QuorvelStroviOutputRiseEnum", "IQuorvelStroviOutputChannel.OutputRise", 1, "FAST"},
        {"QuorvelStroviOutputRiseEnum", "IQuorvelStroviOutputChannel.OutputRise", 2, nullptr},
        {"QuorvelStroviOutputRiseEnum", "IQuorvelStroviOutputChannel.OutputRise", -1, nullptr},
        {"QuorvelStroviTrackingModeEnum", "IQuorvelStroviOutputsTracking.TrackingMode", 0, "RAT"},
        {"QuorvelStroviTrackingModeEnum", "IQuorvelStroviOutputsTracking.TrackingMode", 1, "ABS"},
        {"QuorvelStroviTrackingModeEnum", "IQuorvelStroviOutputsTracking.TrackingMode", 7, nullptr},
    };
    // ASSERT ends the test at a missing converter, because the calls below would go through null.
    for (const ConversionCase& c : cases) {
        IEnumCommandConverter* converter = GetEnumCommandConverter(c.name, c.key);
        ASSERT_NE(nullptr, converter) << c.name;
        for (const char* model : kModels) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value) + " for '" + model + "'");
            // Starting from a sentinel shows that a failed conversion leaves the output string as
            // it was instead of clearing it.
            std::string keyword = "kept";
            // The call must return true exactly when the row expects a keyword.
            EXPECT_EQ(c.keyword != nullptr, converter->ValueToCommand(model, c.value, keyword));
            EXPECT_EQ(c.keyword ? c.keyword : "kept", keyword);
        }
    }
}

// Replies lose leading and trailing whitespace, including CR, LF, tab, vertical tab and form feed.
// Inner spaces stay, and letter case must match, so 'on', 'fast' and 'FA ST' all fail. The
// Tracking.Enabled table reads both 1/0 and ON/OFF. The numeric Enabled table reads 1 but rejects
// ON and -1.
TEST(EnumCommandConverterLookupTest, RepliesAreTrimmedAndMatchedWithCase) {
    const struct {
        const char* name;
        const char* key;
        const char* reply;
        // An empty optional means CommandToValue must fail; otherwise it holds the enum value the
        // reply must decode to.
        std::optional<long> value;
    } cases[] = {
        {"VARIANT_BOOL", "IQuorvelStroviOutputsTracking.Enabled", "1", VARIANT_TRUE},
        {"VARIANT_BOOL", "IQuorvelStroviOutputsTracking.Enabled", "ON", VARIANT_TRUE},
        {"VARIANT_BOOL", "IQuorvelStroviOutputsTracking.Enabled", "OFF", VARIANT_FALSE},
        {"VARIANT_BOOL", "IQuorvelStroviOutputsTracking.Enabled", "0\n", VARIANT_FALSE},
        {"VARIANT_BOOL", "IQuorvelStroviOutputsTracking.Enabled", "on", std::nullopt},
        {"VARIANT_BOOL", "IIviDCPwrOutput.Enabled", " 1 ", VARIANT_TRUE},
        {"VARIANT_BOOL", "IIviDCPwrOutput.Enabled", "ON", std::nullopt},
        {"VARIANT_BOOL", "IIviDCPwrOutput.Enabled", "-1", std::nullopt},
        {"QuorvelStroviOutputRiseEnum", "IQuorvelStroviOutputChannel.OutputRise", " FAST\r\n", 1},
        {"QuorvelStroviOutputRiseEnum", "IQuorvelStroviOutputChannel.OutputRise", "\t\v\fSLOW", 0},
        {"QuorvelStroviOutputRiseEnum", "IQuorvelStroviOutputChannel.OutputRise", "fast", std::nullopt},
        {"QuorvelStroviOutputRiseEnum", "IQuorvelStroviOutputChannel.OutputRise", "FA ST", std::nullopt},
        {"QuorvelStroviOutputRiseEnum", "IQuorvelStroviOutputChannel.OutputRise", "", std::nullopt},
        {"QuorvelStroviOutputPriorityEnum", "IQuorvelStroviOutputChannel.OutputPriority", "CC", 0},
        {"QuorvelStroviOutputPriorityEnum", "IQuorvelStroviOutputChannel.OutputPriority", "CV", 1},
        {"QuorvelStroviOutputPriorityEnum", "IQuorvelStroviOutputChannel.OutputPriority", "XX", std::nullopt},
        {"QuorvelStroviOutputProtectionIsolateEnum", "", "ALL", 1},
        {"QuorvelStroviTrackingModeEnum", "", "RAT", 0},
        {"QuorvelStroviTrackingModeEnum", "", "ABS\n", 1},
        {"IviDCPwrMeasurementTypeEnum", "", "VOLT", 1},
        {"QuorvelStroviMeasurementTypeEnum", "", "CURR", 0},
    };
    for (const auto& c : cases) {
        IEnumCommandConverter* converter = GetEnumCommandConverter(c.name, c.key);
        ASSERT_NE(nullptr, converter) << c.name;
        for (const char* model : kModels) {
            SCOPED_TRACE(std::string(c.name) + " '" + c.reply + "' for '" + model + "'");
            // The sentinel must survive a failed parse, which value_or(12345) checks below. A
            // successful parse must overwrite it with the decoded value.
            long value = 12345;
            EXPECT_EQ(c.value.has_value(), converter->CommandToValue(model, c.reply, value));
            EXPECT_EQ(c.value.value_or(12345), value);
        }
    }
}

// Each table reports the length of its longest keyword. OFF gives 3 for the ON/OFF table, single
// digits give 1 for the numeric one, CURR, VOLT, SELF, SLOW and FAST give 4, RAT and ABS give 3,
// and CC and CV give 2.
TEST(EnumCommandConverterLookupTest, LongestKeywordOfEachTable) {
    const struct {
        const char* name;
        const char* key;
        int longest;
    } cases[] = {
        {"VARIANT_BOOL", "IQuorvelStroviOutputs.Delay", 3},
        {"VARIANT_BOOL", "IIviDCPwrOutput.Enabled", 1},
        {"IviDCPwrMeasurementTypeEnum", "", 4},
        {"QuorvelStroviMeasurementTypeEnum", "", 4},
        {"QuorvelStroviOutputPriorityEnum", "", 2},
        {"QuorvelStroviOutputProtectionIsolateEnum", "", 4},
        {"QuorvelStroviOutputRiseEnum", "", 4},
        {"QuorvelStroviTrackingModeEnum", "", 3},
    };
    // Each name needs a non-null converter before its length is read; an empty key picks the
    // type's default table.
    for (const auto& c : cases) {
        IEnumCommandConverter* converter = GetEnumCommandConverter(c.name, c.key);
        ASSERT_NE(nullptr, converter) << c.name;
        EXPECT_EQ(c.longest, converter->GetMaxCommandLength()) << c.name;
    }
}

}  // namespace
