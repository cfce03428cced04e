// The driver's enum formatter: keywords by enum name and the executing member's key, its three
// reports, and commands formatted with it.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "CoreTestSupport.h"
#include "QuorvelStroviLib.h"
#include "TestDriver.h"
#include "core/CallContext.h"
#include "formattedio/FormatToString.h"

namespace {

using coretest::TakeErrorDescription;

// Each context names an interface and a member. The formatter chooses its keyword table by the
// executing member, so one enum name can map differently: VARIANT_TRUE is "ON" under put_Delay but
// "1" under put_Enabled.
class DriverEnumFormatterTest : public ::testing::Test {
protected:
    // Runs the body as if the member were executing.
    template <class Body>
    void During(const CCallContext& member, Body&& body) {
        // The body runs between the push and the pop. An ASSERT failing inside the lambda returns
        // only from the lambda, so the pop still runs.
        driver->PushCallContext(&member);
        body();
        driver->PopCallContext();
    }

    coretest::ComApartment apartment;
    coretest::TestDriverObject driver;
    const CCallContext putRise{IID_IQuorvelStroviOutputChannel, "IQuorvelStroviOutputChannel", "put_OutputRise"};
    const CCallContext getPriority{IID_IQuorvelStroviOutputChannel, "IQuorvelStroviOutputChannel",
                                   "get_OutputPriority"};
    const CCallContext putDelay{IID_IQuorvelStroviOutputs, "IQuorvelStroviOutputs", "put_Delay"};
    const CCallContext putEnabled{IID_IIviDCPwrOutput, "IIviDCPwrOutput", "put_Enabled"};
    const CCallContext measure{IID_IIviDCPwrOutput, "IIviDCPwrOutput", "Measure"};
};

// Each case is a round trip from value to keyword and back. It is run with the driver both
// uninitialised and initialised, and the keywords must not change between the two.
TEST_F(DriverEnumFormatterTest, KeywordsFollowTheExecutingMember) {
    const struct {
        const CCallContext* member;
        const char* enumName;
        long value;
        const char* keyword;
    } cases[] = {
        {&putRise, "QuorvelStroviOutputRiseEnum", 1, "FAST"},
        {&putDelay, "VARIANT_BOOL", VARIANT_TRUE, "ON"},
        {&putDelay, "VARIANT_BOOL", VARIANT_FALSE, "OFF"},
        {&putEnabled, "VARIANT_BOOL", VARIANT_TRUE, "1"},
        {&measure, "IviDCPwrMeasurementTypeEnum", 1, "VOLT"},
    };
    for (bool initialized : {false, true}) {
        driver->m_model = "VTX20-A2";
        driver->m_initialized = initialized;
        for (const auto& c : cases) {
            During(*c.member, [&] {
                std::string keyword;
                EXPECT_EQ(S_OK, driver->ValueToCommand(c.enumName, c.value, keyword)) << c.enumName;
                EXPECT_EQ(c.keyword, keyword);
                // Starting at 99 means an untouched output fails the comparison.
                long value = 99;
                EXPECT_EQ(S_OK, driver->CommandToValue(c.enumName, keyword, value)) << c.enumName;
                EXPECT_EQ(c.value, value);
            });
        }
    }
}

// Value 2 has no rise keyword. The call returns the invalid-value code, leaves the output string
// as it was, and names the executing member and the parameter 'nVal'.
TEST_F(DriverEnumFormatterTest, ValueWithoutKeywordIsAnInvalidValueOfTheMember) {
    During(putRise, [&] {
        std::string keyword = "kept";
        EXPECT_EQ(static_cast<HRESULT>(0x80047010), driver->ValueToCommand("QuorvelStroviOutputRiseEnum", 2, keyword));
        EXPECT_EQ("kept", keyword);
        EXPECT_EQ("QuorvelStrovi: Invalid value '2' for method 'put_OutputRise', parameter 'nVal'.",
                  TakeErrorDescription());
    });
}

// An enum name the driver does not know, or one outside the executing member's table, fails in
// both directions with the same code and text. GetMaxCommandLength gives 0 and raises no error, so
// the description is empty.
TEST_F(DriverEnumFormatterTest, UnknownNameOrForeignKeyCannotRecover) {
    const struct {
        const CCallContext* member;
        const char* enumName;
    } cases[] = {
        {&putRise, "NoSuchEnum"},
        {&putRise, "QuorvelStroviOutputStateEnum"},
        {&getPriority, "QuorvelStroviOutputRiseEnum"},  // the rise keywords belong to OutputRise
        {&measure, "MeasurementType"},                  // the driver's own type, not the class's
    };
    for (const auto& c : cases) {
        During(*c.member, [&] {
            const std::string expected =
                std::string("QuorvelStrovi: Unrecoverable failure.\r\nUnrecognized enum name '") + c.enumName + "'.";
            std::string keyword;
            EXPECT_EQ(static_cast<HRESULT>(0x80047000), driver->ValueToCommand(c.enumName, 1, keyword));
            EXPECT_EQ(expected, TakeErrorDescription());
            long value = 0;
            EXPECT_EQ(static_cast<HRESULT>(0x80047000), driver->CommandToValue(c.enumName, "FAST", value));
            EXPECT_EQ(expected, TakeErrorDescription());
            EXPECT_EQ(0, driver->GetMaxCommandLength(c.enumName));
            EXPECT_EQ("", TakeErrorDescription());
        });
    }
}

// A reply with no matching keyword leaves the value at 7 and reports an unexpected response. A
// trailing "\r\n" is ignored when matching, so "CV\r\n" gives 1.
TEST_F(DriverEnumFormatterTest, UnmatchedReplyIsAnUnexpectedResponse) {
    During(getPriority, [&] {
        long value = 7;
        EXPECT_EQ(static_cast<HRESULT>(0x80047059),
                  driver->CommandToValue("QuorvelStroviOutputPriorityEnum", "XX", value));
        EXPECT_EQ(7, value);
        EXPECT_EQ("QuorvelStrovi: Unexpected response from the instrument.\r\n"
                  "Unexpected value 'XX' for enum 'QuorvelStroviOutputPriorityEnum'.",
                  TakeErrorDescription());
        EXPECT_EQ(S_OK, driver->CommandToValue("QuorvelStroviOutputPriorityEnum", "CV\r\n", value));
        EXPECT_EQ(1, value);
    });
}

// The bound is the length of the longest keyword of the executing member: 4 for "FAST", 3 for
// "OFF" under put_Delay and 1 under put_Enabled. Under get_OutputPriority the name
// "OutputPriority" also gives 2, the length of a reply such as "CV".
TEST_F(DriverEnumFormatterTest, LongestKeywordBoundsTheReplyOfTheMember) {
    During(putRise, [&] { EXPECT_EQ(4, driver->GetMaxCommandLength("QuorvelStroviOutputRiseEnum")); });
    During(putDelay, [&] { EXPECT_EQ(3, driver->GetMaxCommandLength("VARIANT_BOOL")); });
    During(putEnabled, [&] { EXPECT_EQ(1, driver->GetMaxCommandLength("VARIANT_BOOL")); });
    During(getPriority, [&] { EXPECT_EQ(2, driver->GetMaxCommandLength("OutputPriority")); });
}

// No member is pushed in this fixture's SetUp. With nothing executing, the calls return E_FAIL and
// 0 instead of raising a driver error.
TEST_F(DriverEnumFormatterTest, NoExecutingMemberFailsWithoutRaising) {
    std::string keyword;
    long value = 0;
    EXPECT_EQ(E_FAIL, driver->ValueToCommand("VARIANT_BOOL", 0, keyword));
    EXPECT_EQ(E_FAIL, driver->CommandToValue("VARIANT_BOOL", "0", value));
    EXPECT_EQ(0, driver->GetMaxCommandLength("VARIANT_BOOL"));
}

// The %{Enum}s placeholders are resolved through the driver as the formatter, using the keyword
// table of the member that is executing.
TEST_F(DriverEnumFormatterTest, CommandsCarryTheKeywordsOfTheirMember) {
    const struct {
        const CCallContext* member;
        const char* format;
        long value;
        const char* command;
    } cases[] = {
        {&putRise, "OUTP:RISE:TIME %{QuorvelStroviOutputRiseEnum}s,(@%d)", QuorvelStroviOutputRiseFast,
         "OUTP:RISE:TIME FAST,(@1)"},
        {&measure, "MEAS:%{IviDCPwrMeasurementTypeEnum}s? (@%d)", IviDCPwrMeasurementVoltage, "MEAS:VOLT? (@1)"},
        {&putDelay, "OUTP:DEL %{VARIANT_BOOL}s,(@%d)", VARIANT_TRUE, "OUTP:DEL ON,(@1)"},
    };
    for (const auto& c : cases) {
        During(*c.member, [&] {
            std::string command;
            // The value and 1 fill the placeholders in order, the enum first and then the channel.
            // QuorvelStroviOutputRiseFast and 1, for example, give "OUTP:RISE:TIME FAST,(@1)".
            EXPECT_EQ(S_OK, FormatToString(command, &*driver, c.format, c.value, 1));
            EXPECT_EQ(c.command, command);
        });
    }
    During(measure, [&] {
        std::string command;
        // 7 has no measurement keyword, so formatting stops with the invalid-value code, and the
        // message names Measure, the executing member.
        EXPECT_EQ(static_cast<HRESULT>(0x80047010),
                  FormatToString(command, &*driver, "MEAS:%{IviDCPwrMeasurementTypeEnum}s? (@%d)", 7L, 3));
        EXPECT_EQ("QuorvelStrovi: Invalid value '7' for method 'Measure', parameter 'nVal'.", TakeErrorDescription());
    });
}

}  // namespace
