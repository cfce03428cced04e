// The session-wide attribute rows read and written through the generic entry points on sessions
// opened with qvstrovi_InitWithOptions, in simulation and against the simulated instrument. The
// selector of every call is malformed on purpose: session rows never parse it.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "CApiTestSupport.h"
#include "SimulatedInstrument.h"
#include "capi/qvstrovi.h"

namespace {

// Each test opens one session and sees it through both generic entry points, typed getters and
// setters, with the parameter choosing a simulated session set to model VTX20-A2 or a real session
// to the simulated instrument, which reports VTX20-A3. SetUp starts the instrument, builds the
// resource from its port, opens the session with the identity query on and then empties the
// instrument's log. Tests check each call's status, the values read back and, where it matters,
// what the instrument received. TearDown expects the close to succeed.
constexpr ViStatus S(unsigned long code) { return static_cast<ViStatus>(code); }
// An unclosed bracket, so a success on any call below shows that the session row ignored the
// selector.
constexpr char Selector[] = "[not a selector";
// Its model field and its firmware revision 2.07 are what the instrument-mode expectations match.
constexpr char Identity[] = "Quorvel,VTX20-A3,QVS00042,2.07";


class SessionAttributeTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Start gives the port, and this exact string is later expected back as the I/O resource
        // descriptor.
        resource = "TCPIP0::127.0.0.1::" + std::to_string(instrument.Start()) + "::SOCKET";
        instrument.SetIdentity(Identity);
        // The simulated model differs from the instrument's, so a test can tell where a
        // model-dependent value came from.
        const char* options = Simulated() ? "Simulate=true, DriverSetup=Model=VTX20-A2" : "";
        ASSERT_EQ(VI_SUCCESS,
                  qvstrovi_InitWithOptions(const_cast<ViChar*>(resource.c_str()), VI_TRUE, VI_FALSE, options, &vi));
        // Clears the opening's traffic, so Received later holds only what the test itself caused.
        instrument.ClearLog();
    }
    void TearDown() override { EXPECT_EQ(VI_SUCCESS, qvstrovi_close(vi)); }

    static bool Simulated() { return GetParam(); }

    // A failed read is reported with the attribute id, and the text is still returned, empty when
    // nothing was written.
    std::string Text(ViAttr id) {
        char text[256] = "";
        EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViString(vi, Selector, id, sizeof text, text)) << id;
        return text;
    }

    qvsim::SimulatedInstrument instrument{qvsim::InstrumentModel::VTX20_A3};
    std::string resource;
    ViSession vi = 0;
};

TEST_P(SessionAttributeTest, BooleanFlagsAreWrittenAsVariantTrueAndReadBackAsOne) {
    for (const ViAttr id : {IVI_ATTR_RANGE_CHECK, IVI_ATTR_QUERY_INSTRUMENT_STATUS, IVI_ATTR_CACHE,
                            IVI_ATTR_RECORD_COERCIONS}) {
        SCOPED_TRACE(id);
        // The 7 is a sentinel that the read must overwrite.
        ViBoolean value = 7;
        // Writing 2, a nonzero value other than VI_TRUE, must read back as VI_TRUE, so any nonzero
        // value counts as true.
        EXPECT_EQ(VI_SUCCESS, qvstrovi_SetAttributeViBoolean(vi, Selector, id, 2));
        EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViBoolean(vi, Selector, id, &value));
        EXPECT_EQ(VI_TRUE, value);
        EXPECT_EQ(VI_SUCCESS, qvstrovi_SetAttributeViBoolean(vi, Selector, id, VI_FALSE));
        EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViBoolean(vi, Selector, id, &value));
        EXPECT_EQ(VI_FALSE, value);
    }
    // Switching the status check on clears the instrument's status first; simulated, nothing goes out.
    const std::vector<std::string> received = instrument.Received();
    if (Simulated()) {
        EXPECT_TRUE(received.empty());
    } else {
        ASSERT_FALSE(received.empty());
        EXPECT_EQ("*CLS\n", received.front());
    }
}

TEST_P(SessionAttributeTest, InterchangeCheckAndSimulateKeepTheirRules) {
    ViBoolean value = 7;
    // Switching the interchange check on is refused with 0xBFFA0013 and leaves it false, while
    // switching it off succeeds.
    EXPECT_EQ(S(0xBFFA0013), qvstrovi_SetAttributeViBoolean(vi, Selector, IVI_ATTR_INTERCHANGE_CHECK, VI_TRUE));
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViBoolean(vi, Selector, IVI_ATTR_INTERCHANGE_CHECK, &value));
    EXPECT_EQ(VI_FALSE, value);
    EXPECT_EQ(VI_SUCCESS, qvstrovi_SetAttributeViBoolean(vi, Selector, IVI_ATTR_INTERCHANGE_CHECK, VI_FALSE));

    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViBoolean(vi, Selector, IVI_ATTR_SIMULATE, &value));
    EXPECT_EQ(Simulated() ? VI_TRUE : VI_FALSE, value);
    // A simulated session cannot leave simulation, but an instrument session may enter it.
    if (Simulated()) {
        EXPECT_EQ(S(0xBFFA0062), qvstrovi_SetAttributeViBoolean(vi, Selector, IVI_ATTR_SIMULATE, VI_FALSE));
    } else {
        EXPECT_EQ(VI_SUCCESS, qvstrovi_SetAttributeViBoolean(vi, Selector, IVI_ATTR_SIMULATE, VI_TRUE));
        EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViBoolean(vi, Selector, IVI_ATTR_SIMULATE, &value));
        EXPECT_EQ(VI_TRUE, value);
    }
    // The flag reader that looks at its pointer only after the read.
    EXPECT_EQ(S(0x80000000), qvstrovi_GetAttributeViBoolean(vi, Selector, IVI_ATTR_QUERY_INSTRUMENT_STATUS, nullptr));
}

TEST_P(SessionAttributeTest, TextsAndNumbersOfTheSession) {
    // Built once per test; in simulation the manufacturer and firmware follow the driver's own
    // vendor and revision, each read through Text.
    const struct {
        ViAttr id;
        std::string simulated;
        std::string instrument;
    } texts[] = {
        {IVI_ATTR_SPECIFIC_DRIVER_PREFIX, "qvstrovi", "qvstrovi"},
        {IVI_ATTR_IO_RESOURCE_DESCRIPTOR, resource, resource},
        {IVI_ATTR_LOGICAL_NAME, "", ""},
        {IVI_ATTR_SUPPORTED_INSTRUMENT_MODELS, "VTX20-A4,VTX20-A2,VTX20-A3", "VTX20-A4,VTX20-A2,VTX20-A3"},
        {IVI_ATTR_GROUP_CAPABILITIES, "IviDCPwrBase,IviDCPwrMeasurement", "IviDCPwrBase,IviDCPwrMeasurement"},
        {IVI_ATTR_INSTRUMENT_MODEL, "VTX20-A2", "VTX20-A3"},
        {IVI_ATTR_INSTRUMENT_MANUFACTURER, Text(IVI_ATTR_SPECIFIC_DRIVER_VENDOR), "Quorvel"},
        {IVI_ATTR_INSTRUMENT_FIRMWARE_REVISION, "Sim" + Text(IVI_ATTR_SPECIFIC_DRIVER_REVISION), "2.07"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.id);
        EXPECT_EQ(Simulated() ? t.simulated : t.instrument, Text(t.id));
    }
    // In instrument mode find("") returns 0, so only the read's success is checked.
    EXPECT_NE(std::string::npos, Text(IVI_ATTR_DRIVER_SETUP).find(Simulated() ? "VTX20-A2" : ""));
    EXPECT_FALSE(Text(IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION).empty());
    // The buffer rule: too short a buffer gets the start and the size needed.
    char shortText[5] = "";
    // Both models have 8 characters, so 9 with the terminator is returned, and the 5-byte buffer
    // gets "VTX2" plus the terminator.
    EXPECT_EQ(9, qvstrovi_GetAttributeViString(vi, Selector, IVI_ATTR_INSTRUMENT_MODEL, sizeof shortText, shortText));
    EXPECT_STREQ("VTX2", shortText);

    ViInt32 number = -1;
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViInt32(vi, Selector, IVI_ATTR_CHANNEL_COUNT, &number));
    // 2 channels for the simulated VTX20-A2 and 3 for the VTX20-A3.
    EXPECT_EQ(Simulated() ? 2 : 3, number);
    for (const ViAttr id : {IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION,
                            IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION}) {
        ViInt32 fromSession = -1;
        ViInt32 withoutSession = -2;
        EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViInt32(vi, Selector, id, &fromSession));
        // Session 0 must give the same class-spec versions as the open session.
        EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViInt32(0, Selector, id, &withoutSession));
        EXPECT_EQ(withoutSession, fromSession);
    }
}

TEST_P(SessionAttributeTest, IoTimeoutIsTheSessionsOwnAndRefusedInSimulation) {
    ViInt32 timeout = -1;
    if (Simulated()) {
        // Simulation refuses the timeout both ways with 0xBFFA4214 and writes nothing, so timeout
        // keeps its -1.
        EXPECT_EQ(S(0xBFFA4214), qvstrovi_GetAttributeViInt32(vi, Selector, QVSTROVI_ATTR_IO_TIMEOUT, &timeout));
        EXPECT_EQ(S(0xBFFA4214), qvstrovi_SetAttributeViInt32(vi, Selector, QVSTROVI_ATTR_IO_TIMEOUT, 5000));
        EXPECT_EQ(-1, timeout);
        return;
    }
    EXPECT_EQ(VI_SUCCESS, qvstrovi_SetAttributeViInt32(vi, Selector, QVSTROVI_ATTR_IO_TIMEOUT, 4321));
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViInt32(vi, Selector, QVSTROVI_ATTR_IO_TIMEOUT, &timeout));
    EXPECT_EQ(4321, timeout);
}

// Names the two instances after the mode their parameter selects.
INSTANTIATE_TEST_SUITE_P(SimulatedAndInstrument, SessionAttributeTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Simulated" : "Instrument"; });

}  // namespace
