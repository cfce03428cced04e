// The exported output-channel and driver-wide functions on sessions opened with
// qvstrovi_InitWithOptions against the simulated instrument and in simulation: channel names,
// measurement arrays, the channel functions' choice of channels and the trigger refusals.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <string>
#include <vector>
#include "CApiTestSupport.h"
#include "SimulatedInstrument.h"
#include "capi/qvstrovi.h"

namespace {

using capitest::ErrorOf;

constexpr ViStatus S(unsigned long code) { return static_cast<ViStatus>(code); }

class OutputFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resource = "TCPIP0::127.0.0.1::" + std::to_string(instrument.Start()) + "::SOCKET";
        ASSERT_EQ(VI_SUCCESS, qvstrovi_InitWithOptions(resource.data(), VI_TRUE, VI_FALSE, "", &vi));
        instrument.ClearLog();
    }
    void TearDown() override { EXPECT_EQ(VI_SUCCESS, qvstrovi_close(vi)); }

    qvsim::SimulatedInstrument instrument{qvsim::InstrumentModel::VTX20_A4};
    std::string resource;
    ViSession vi = 0;
};

TEST_F(OutputFunctionsTest, ChannelNamesFollowTheBufferRule) {
    EXPECT_EQ(15, qvstrovi_GetChannelName(vi, 1, 0, nullptr));
    char name[32];
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(VI_SUCCESS, qvstrovi_GetChannelName(vi, 4, sizeof name, name));
    EXPECT_STREQ("OutputChannel4", name);
    EXPECT_EQ(15, qvstrovi_GetChannelName(vi, 2, 6, name));
    EXPECT_STREQ("Outpu", name);
    EXPECT_LT(qvstrovi_GetChannelName(vi, 5, sizeof name, name), 0);
    EXPECT_STREQ("Outpu", name);
}

TEST_F(OutputFunctionsTest, MeasureCopiesUpToTheCallersSize) {
    instrument.SetReply("MEAS:VOLT? (@1:4)", "1.5,2.5,3.5,4.5");
    ViReal64 values[6] = {-1, -1, -1, -1, -1, -1};
    ViInt32 actual = -1;
    EXPECT_EQ(VI_SUCCESS, qvstrovi_Measure3(vi, 1, 6, values, &actual));
    EXPECT_EQ(4, actual);
    EXPECT_EQ((std::vector<double>{1.5, 2.5, 3.5, 4.5, -1, -1}), std::vector<double>(values, values + 6));
}

}  // namespace
