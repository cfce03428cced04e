// The generic attribute entry points: their refusals in order, the session-wide and channel
// callbacks against a fake driver, and the text readers, some of which answer without a session.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include "CApiTestSupport.h"
#include "ComBSTR.h"
#include "ComPtr.h"
#include "FakeDriver.h"
#include "QuorvelStroviLib.h"
#include "capi/ComApartment.h"
#include "capi/qvstrovi.h"

namespace {

using capitest::ErrorOf;
using capitest::TestSession;

// Casts an unsigned literal to the signed status type, so it compares equal to the negative
// statuses the entry points return.
constexpr ViStatus S(unsigned long code) { return static_cast<ViStatus>(code); }
// A handle that no open returned.
constexpr ViSession UnknownSession = 0x7FFFFFF0;

class AttributeTest : public ::testing::Test {
protected:
    // Initialises COM on the test thread. A known error ("before", status 1) is recorded for the
    // thread, so a later thread-error read shows only what the call under test recorded.
    void SetUp() override {
        ASSERT_EQ(S_OK, EnsureComInitialized());
        IviSession_SetError(0, 1, "before");
    }
    // Members initialise in declaration order: the fake driver is built first, then the session
    // wraps its IUnknown, and then vi takes the session's handle.
    capitest::FakeDriverObject driver{{"OutputChannel1", "OutputChannel2", "OutputChannel3"}};
    TestSession session{driver.Unknown()};
    ViSession vi = session.Handle();
};

TEST_F(AttributeTest, EntryPointsRefuseInOrderWithTheTableText) {
    ViInt32 i32 = 0;
    ViReal64 r64 = 0;
    ViBoolean b = 0;
    ViSession s = 0;
    // Only 16 bytes, but the text read on the cache attribute is refused for its type before the
    // buffer is used.
    char text[16];
    const struct {
        const char* name;
        std::function<ViStatus(ViSession)> call;
        ViStatus status;
        const char* text;
    } cases[] = {
        {"unknown id", [&](ViSession v) { return qvstrovi_GetAttributeViInt32(v, "", 999, &i32); }, S(0xBFFA000C),
         "Attribute ID '%1' not recognized."},
        {"unknown id, null pointer", [&](ViSession v) { return qvstrovi_GetAttributeViInt32(v, "", 999, nullptr); },
         S(0xBFFA000C), "Attribute ID '%1' not recognized."},
        {"other type", [&](ViSession v) { return qvstrovi_GetAttributeViReal64(v, "", IVI_ATTR_CHANNEL_COUNT, &r64); },
         S(0xBFFA0015), "%1Attribute%2 called for attribute '%3' of type '%4'."},
        {"other type",
         [&](ViSession v) { return qvstrovi_GetAttributeViBoolean(v, "", IVIDCPWR_ATTR_VOLTAGE_LEVEL, &b); },
         S(0xBFFA0015), "%1Attribute%2 called for attribute '%3' of type '%4'."},
        {"read-only", [&](ViSession v) { return qvstrovi_SetAttributeViInt32(v, "", IVI_ATTR_CHANNEL_COUNT, 2); },
         S(0xBFFA000D), "Attribute '%1' is read-only."},
        {"read-only text",
         [&](ViSession v) { return qvstrovi_SetAttributeViString(v, "", IVI_ATTR_DRIVER_SETUP, "x"); },
         S(0xBFFA000D), "Attribute '%1' is read-only."},
        {"session type, listed",
         [&](ViSession v) { return qvstrovi_GetAttributeViSession(v, "", IVI_ATTR_CACHE, &s); }, S(0xBFFA0015),
         "%1Attribute%2 called for attribute '%3' of type '%4'."},
        {"session type, unlisted", [&](ViSession v) { return qvstrovi_SetAttributeViSession(v, "", 999, 1); },
         S(0xBFFA000C), "Attribute ID '%1' not recognized."},
        {"session type, listed",
         [&](ViSession v) { return qvstrovi_SetAttributeViSession(v, "", IVI_ATTR_DRIVER_SETUP, 1); },
         S(0xBFFA0015), "%1Attribute%2 called for attribute '%3' of type '%4'."},
        {"text of a number",
         [&](ViSession v) { return qvstrovi_GetAttributeViString(v, "", IVI_ATTR_CACHE, sizeof text, text); },
         S(0xBFFA0015), "%1Attribute%2 called for attribute '%3' of type '%4'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each refusal is checked on the fake session and on session 0, and the recorded error is
        // read from the same session that was passed.
        for (const ViSession session : {vi, ViSession{0}}) {
            EXPECT_EQ(c.status, c.call(session));
            const capitest::SessionError error = ErrorOf(session);
            EXPECT_EQ(c.status, error.code);
            EXPECT_EQ(c.text, error.text);
        }
        // Whatever session value was passed: the session is not looked at first.
        EXPECT_EQ(c.status, c.call(UnknownSession));
    }
}

// The null output is refused before the session and before the selector, which here is malformed
// ("[bad") or a range ("a1-a2").
TEST_F(AttributeTest, NullValuePointerComesBeforeTheSession) {
    const std::function<ViStatus(ViSession)> calls[] = {
        [](ViSession v) { return qvstrovi_GetAttributeViInt32(v, "", IVI_ATTR_CHANNEL_COUNT, nullptr); },
        [](ViSession v) { return qvstrovi_GetAttributeViBoolean(v, "", IVI_ATTR_CACHE, nullptr); },
        [](ViSession v) { return qvstrovi_GetAttributeViReal64(v, "[bad", IVIDCPWR_ATTR_VOLTAGE_LEVEL, nullptr); },
        [](ViSession v) { return qvstrovi_GetAttributeViReal64(v, "a1-a2", QVSTROVI_ATTR_VOLTAGE_LEVEL, nullptr); },
    };
    for (const auto& call : calls) {
        EXPECT_EQ(S(0xBFFA0058), call(UnknownSession));
        EXPECT_EQ(S(0xBFFA0058), call(0));
        const capitest::SessionError error = ErrorOf(0);
        EXPECT_EQ(S(0xBFFA0058), error.code);
        EXPECT_EQ("Parameter AttributeValue is VI_NULL.", error.text);
    }
}

// Session-wide attributes ignore the selector, even a malformed one or a channel that does not
// exist. A C boolean of 2 is stored as VARIANT_TRUE and read back as VI_TRUE, overwriting the
// preset 7.
TEST_F(AttributeTest, SessionRowsIgnoreTheSelectorAndConvertBooleans) {
    ASSERT_EQ(VI_SUCCESS, qvstrovi_SetAttributeViBoolean(vi, "a-b:[", QVSTROVI_ATTR_DELAY, 2));
    EXPECT_EQ(VARIANT_TRUE, driver->delay);
    ViBoolean value = 7;
    ASSERT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViBoolean(vi, "OutputChannel9", QVSTROVI_ATTR_DELAY, &value));
    EXPECT_EQ(VI_TRUE, value);
    ASSERT_EQ(VI_SUCCESS, qvstrovi_SetAttributeViBoolean(vi, nullptr, QVSTROVI_ATTR_DELAY, 0));
    EXPECT_EQ(VARIANT_FALSE, driver->delay);
    ASSERT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViBoolean(vi, nullptr, QVSTROVI_ATTR_DELAY, &value));
    EXPECT_EQ(VI_FALSE, value);
}

// Here the attribute is read before the pointer is checked. With vi and a null pointer, the status
// returned differs from the null-pointer refusal, and the session's recorded -4 is left in place.
// Session 0 gets the same status as the identity readers on session 0 in the text test.
TEST_F(AttributeTest, QueryInstrumentStatusReadsBeforeItLooksAtThePointer) {
    ASSERT_EQ(VI_SUCCESS, qvstrovi_SetAttributeViBoolean(vi, "", IVI_ATTR_QUERY_INSTRUMENT_STATUS, 2));
    EXPECT_EQ(VARIANT_TRUE, driver->queryInstrumentStatus);
    ViBoolean value = 0;
    ASSERT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViBoolean(vi, "", IVI_ATTR_QUERY_INSTRUMENT_STATUS, &value));
    EXPECT_EQ(VI_TRUE, value);
    IviSession_SetError(vi, -4, "kept");
    EXPECT_EQ(S(0x80000000), qvstrovi_GetAttributeViBoolean(vi, "", IVI_ATTR_QUERY_INSTRUMENT_STATUS, nullptr));
    EXPECT_EQ(-4, ErrorOf(vi).code);
    EXPECT_EQ(S(0xBFFA1190), qvstrovi_GetAttributeViBoolean(0, "", IVI_ATTR_QUERY_INSTRUMENT_STATUS, nullptr));
}

// Channel 2 refuses writes. Over the range, channel 1 is written with 5.5, channel 2 refuses, and
// channel 3 gets no write at all. Channel 1 is not rolled back, for both the class id and the
// driver's own id.
TEST_F(AttributeTest, ChannelSetterStopsAtTheFirstRefusal) {
    driver->Fake(1)->refuseWrites = true;
    for (const ViAttr id : {IVIDCPWR_ATTR_VOLTAGE_LEVEL, QVSTROVI_ATTR_VOLTAGE_LEVEL}) {
        SCOPED_TRACE(id);
        driver->Fake(0)->voltageLevel = 0;
        driver->Fake(2)->writes = 0;
        EXPECT_EQ(S(0xBFFA0010), qvstrovi_SetAttributeViReal64(vi, "OutputChannel1-OutputChannel3", id, 5.5));
        EXPECT_EQ(5.5, driver->Fake(0)->voltageLevel);
        EXPECT_EQ(0, driver->Fake(2)->writes);
        const capitest::SessionError error = ErrorOf(vi);
        EXPECT_EQ(S(0xBFFA0010), error.code);
        EXPECT_EQ("QuorvelStrovi: the channel refused the write.", error.text);
    }
    // A name that no channel has, anywhere in the list: nothing is written.
    driver->Fake(1)->refuseWrites = false;
    driver->Fake(0)->writes = 0;
    // The whole list is resolved before any write, so a missing name anywhere leaves channel 1
    // unwritten.
    EXPECT_EQ(S(0xBFFA0067), qvstrovi_SetAttributeViReal64(vi, "OutputChannel1,Nowhere", IVIDCPWR_ATTR_VOLTAGE_LEVEL, 1));
    EXPECT_EQ(0, driver->Fake(0)->writes);
    // Blanks only name no channel: nothing to do.
    EXPECT_EQ(VI_SUCCESS, qvstrovi_SetAttributeViReal64(vi, "  ", IVIDCPWR_ATTR_VOLTAGE_LEVEL, 1));
    EXPECT_EQ(0, driver->Fake(0)->writes);
}

TEST_F(AttributeTest, ChannelGetterReadsTheFirstChannel) {
    // Levels are 1.5, 2.5 and 3.5 for channels 1 to 3, so each case shows which channel was read.
    for (std::size_t index = 0; index < 3; ++index) driver->Fake(index)->voltageLevel = 1.5 + index;
    const struct {
        const char* selector;
        ViStatus status;
        double value;
    } cases[] = {
        {"OutputChannel2", VI_SUCCESS, 2.5},
        {"OutputChannel3,OutputChannel1", VI_SUCCESS, 3.5},
        {"OutputChannel1-OutputChannel3", S(0xBFFA0066), -1},
        {"   ", S(0x80000000), -1},
        {"Nowhere", S(0xBFFA0067), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selector);
        for (const ViAttr id : {IVIDCPWR_ATTR_VOLTAGE_LEVEL, QVSTROVI_ATTR_VOLTAGE_LEVEL}) {
            ViReal64 value = -1;
            EXPECT_EQ(c.status, qvstrovi_GetAttributeViReal64(vi, c.selector, id, &value));
            EXPECT_EQ(c.value, value);
        }
    }
}

TEST_F(AttributeTest, ChannelBooleansGoAsVariantTrueAndComeBackAsOne) {
    // Only the listed channels are switched on; channel 1 keeps VARIANT_FALSE.
    ASSERT_EQ(VI_SUCCESS, qvstrovi_SetAttributeViBoolean(vi, "OutputChannel2,OutputChannel3", IVIDCPWR_ATTR_OUTPUT_ENABLED, 2));
    EXPECT_EQ(VARIANT_FALSE, driver->Fake(0)->enabled);
    EXPECT_EQ(VARIANT_TRUE, driver->Fake(1)->enabled);
    EXPECT_EQ(VARIANT_TRUE, driver->Fake(2)->enabled);
    ViBoolean value = 0;
    ASSERT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViBoolean(vi, "OutputChannel3", IVIDCPWR_ATTR_OUTPUT_ENABLED, &value));
    EXPECT_EQ(VI_TRUE, value);
}

TEST_F(AttributeTest, TextReadersAndTheirSessionRules) {
    char text[64] = "";
    for (const ViSession session : {vi, ViSession{0}, UnknownSession}) {
        // A size of -1 is accepted and the prefix is written in full, for the fake session, for 0
        // and for an unknown handle alike.
        EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViString(session, "x", IVI_ATTR_SPECIFIC_DRIVER_PREFIX, -1, text));
        EXPECT_STREQ("qvstrovi", text);
        // Size 0 with no buffer returns the size needed: "qvstrovi" is 8 characters plus the
        // terminator, 9.
        EXPECT_EQ(9, qvstrovi_GetAttributeViString(session, nullptr, IVI_ATTR_SPECIFIC_DRIVER_PREFIX, 0, nullptr));
    }
    // Identity texts of session 0 come from a driver made for the call.
    atl::CComPtr<IIviComponentIdentity> identity;
    // The expected description comes from a driver created here, the same kind session 0 reads
    // from.
    ASSERT_EQ(S_OK, ::CoCreateInstance(CLSID_QuorvelStrovi, nullptr, CLSCTX_ALL, IID_IIviComponentIdentity,
                                       reinterpret_cast<void**>(&identity)));
    atl::CComBSTR description;
    ASSERT_EQ(S_OK, identity->get_Description(&description));
    std::string expected(description.View().begin(), description.View().end());
    char buffer[256] = "";
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViString(0, nullptr, IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION, 256, buffer));
    EXPECT_EQ(expected, buffer);
    // A buffer of 4 still gets the full needed size, the length plus 1, as the return value, and
    // holds the first 3 characters plus the terminator.
    EXPECT_EQ(static_cast<ViStatus>(expected.size() + 1),
              qvstrovi_GetAttributeViString(0, nullptr, IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION, 4, buffer));
    EXPECT_EQ(expected.substr(0, 3), buffer);
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViString(0, nullptr, IVI_ATTR_SPECIFIC_DRIVER_VENDOR, -1, buffer));
    EXPECT_STRNE("", buffer);
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViString(0, nullptr, IVI_ATTR_SUPPORTED_INSTRUMENT_MODELS, -1, buffer));
    // The supported models are listed in this exact order.
    EXPECT_STREQ("VTX20-A4,VTX20-A2,VTX20-A3", buffer);
    // The readers of an instrument's identity need a session.
    std::strcpy(buffer, "untouched");
    EXPECT_EQ(S(0xBFFA1190), qvstrovi_GetAttributeViString(0, nullptr, IVI_ATTR_INSTRUMENT_MODEL, 256, buffer));
    EXPECT_EQ(S(0xBFFA1190), qvstrovi_GetAttributeViString(0, nullptr, IVI_ATTR_DRIVER_SETUP, 256, buffer));
    EXPECT_STREQ("untouched", buffer);
    ViInt32 major = 0;
    EXPECT_EQ(VI_SUCCESS,
              qvstrovi_GetAttributeViInt32(0, nullptr, IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION, &major));
    EXPECT_GT(major, 0);
}

}  // namespace
