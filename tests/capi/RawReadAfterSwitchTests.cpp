// Raw reads of a C session against the simulated instrument after the termination character of the
// driver's VISA-COM session was switched off and on again. No C function switches the character:
// the test reaches it through the session's own driver object, as a program mixing both
// interfaces would.
#include <gtest/gtest.h>
#include <windows.h>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>
#include "ComPtr.h"
#include "QuorvelStroviLib.h"
#include "SimulatedInstrument.h"
#include "VisaComControl.h"
#include "capi/DriverInterface.h"
#include "capi/qvstrovi.h"

namespace {

struct RawReadCase {
    const char* name;
    const char* command;  // written with qvstrovi_viWrite before the read; null: none
    const char* reply;
};

// With the character off, an on/off setting is read as its one character and its line feed stays
// at the instrument. A failure waits for the I/O timeout, so a short one keeps it cheap.
class DirectIoSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(control.IsLoaded());
        control.Reset();
        std::string resource = "TCPIP0::127.0.0.1::" + std::to_string(instrument.Start()) + "::SOCKET";
        // Every get asks the instrument, whatever the driver would keep.
        ASSERT_EQ(VI_SUCCESS, qvstrovi_InitWithOptions(resource.data(), VI_TRUE, VI_FALSE, "Cache=false", &vi));
        ASSERT_EQ(VI_SUCCESS, qvstrovi_SetAttributeViInt32(vi, nullptr, QVSTROVI_ATTR_IO_TIMEOUT, 500));
        ASSERT_EQ(VI_SUCCESS, qvstrovi_ConfigureVoltageLevel(vi, "OutputChannel2", 4.5));
        ASSERT_EQ(VI_SUCCESS, qvstrovi_ConfigureOutputEnabled(vi, "OutputChannel1", VI_TRUE));
        // Held only for this lookup: it holds the session's lock.
        CDriverInterface<IQuorvelStroviSystem> system;
        ASSERT_EQ(VI_SUCCESS, GetDriverInterface(vi, system));
        atl::CComPtr<IFormattedIO488> directIo;
        ASSERT_EQ(S_OK, system->get_DirectIO(&directIo));
        ASSERT_TRUE(directIo);
        ASSERT_EQ(S_OK, directIo->get_IO(&io));
        ASSERT_TRUE(io);
    }
    void TearDown() override {
        io.Release();
        if (vi) qvstrovi_close(vi);
        control.Reset();
    }

    void SwitchTerminationCharacter(bool enabled) {
        ASSERT_EQ(S_OK, io->put_TerminationCharacterEnabled(enabled ? VARIANT_TRUE : VARIANT_FALSE));
    }

    visacom::CVisaComControl control;
    qvsim::SimulatedInstrument instrument{qvsim::InstrumentModel::VTX20_A2};
    ViSession vi = 0;
    atl::CComPtr<IMessage> io;
};

class RawReadAfterSwitchTest : public DirectIoSwitchTest, public ::testing::WithParamInterface<RawReadCase> {};

// Once the character is on again, qvstrovi_viRead takes that line feed, or, after a command written
// with qvstrovi_viWrite, the command's own reply. Either way the driver's next query must neither
// drop nor wait for a line feed that is gone.
TEST_P(RawReadAfterSwitchTest, TheNextQueryGetsItsOwnReplyAtOnce) {
    ASSERT_EQ(VI_SUCCESS, qvstrovi_ConfigureVoltageLevel(vi, "OutputChannel1", 3.3));
    ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(false));
    ViBoolean enabled = VI_FALSE;
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViBoolean(vi, "OutputChannel1", IVIDCPWR_ATTR_OUTPUT_ENABLED, &enabled));
    EXPECT_EQ(VI_TRUE, enabled);
    ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(true));
    if (const char* command = GetParam().command) {
        std::string bytes(command);
        ViInt64 written = 0;
        ASSERT_EQ(VI_SUCCESS, qvstrovi_viWrite(vi, static_cast<ViInt64>(bytes.size()),
                                               reinterpret_cast<ViByte*>(bytes.data()), &written));
        EXPECT_EQ(static_cast<ViInt64>(bytes.size()), written);
    }
    ViByte reply[256] = {};
    ViInt64 read = 0;
    EXPECT_EQ(VI_SUCCESS, qvstrovi_viRead(vi, sizeof reply, reply, &read));
    EXPECT_EQ(GetParam().reply, std::string(reinterpret_cast<char*>(reply), static_cast<std::size_t>(read)));
    ViReal64 level = 0;
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViReal64(vi, "OutputChannel1", IVIDCPWR_ATTR_VOLTAGE_LEVEL, &level));
    EXPECT_EQ(3.3, level);
}

INSTANTIATE_TEST_SUITE_P(RawReads, RawReadAfterSwitchTest,
                         ::testing::Values(RawReadCase{"LeftLineFeed", nullptr, "\n"},
                                           RawReadCase{"WrittenQuery", "VOLT? (@2)\n", "4.5\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A device clear made past the driver drops the line feed the driver still waits for. The driver
// cannot tell a query from a setting in a direct write, so the write goes out only once that wait
// succeeded: here it fails with VISA's timeout, sends nothing and says so, and the next queries get
// their own replies.
TEST_F(DirectIoSwitchTest, AWriteAfterAClearPastTheDriverSendsNothing) {
    ASSERT_EQ(VI_SUCCESS, qvstrovi_ConfigureVoltageLevel(vi, "OutputChannel1", 3));
    ASSERT_EQ(VI_SUCCESS, qvstrovi_ConfigureCurrentLimit(vi, "OutputChannel1", 0, 0.7));
    ASSERT_NO_FATAL_FAILURE(SwitchTerminationCharacter(false));
    ViBoolean enabled = VI_FALSE;
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViBoolean(vi, "OutputChannel1", IVIDCPWR_ATTR_OUTPUT_ENABLED, &enabled));
    ASSERT_EQ(S_OK, io->Clear());
    instrument.ClearLog();

    std::string query = "VOLT? (@1)\n";
    ViInt64 written = -1;
    EXPECT_EQ(static_cast<ViStatus>(0x80000000), qvstrovi_viWrite(vi, static_cast<ViInt64>(query.size()),
                                                                  reinterpret_cast<ViByte*>(query.data()), &written));
    EXPECT_EQ(0, written);
    ViReal64 value = 0;
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViReal64(vi, "OutputChannel1", IVIDCPWR_ATTR_CURRENT_LIMIT, &value));
    EXPECT_EQ(0.7, value);
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetAttributeViReal64(vi, "OutputChannel1", IVIDCPWR_ATTR_VOLTAGE_LEVEL, &value));
    EXPECT_EQ(3.0, value);
    instrument.WaitForMessages(2, std::chrono::seconds(5));
    EXPECT_EQ((std::vector<std::string>{"CURR? (@1)\n", "VOLT? (@1)\n"}), instrument.Received());
}

}  // namespace
