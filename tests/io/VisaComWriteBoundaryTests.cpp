// Messages around the size of the session's write buffer against the simulated instrument: the
// buffer sends a full load as part of a longer message, and the message's last bytes always go
// with its terminator, so every query is answered and every message arrives terminated once.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "VisaComSessionTest.h"

namespace {

constexpr char Identity[] = "QUORVEL,VTX20-A2,SN0001,1.02";
constexpr long Capacity = 4096;

class VisaComWriteBoundaryTest : public VisaComSessionTest {
protected:
    void SetUp() override {
        VisaComSessionTest::SetUp();
        if (!HasFatalFailure()) OpenAnswering(Identity);
    }
};

// The identity query, padded in front with blanks to the size (without its terminator).
std::string PaddedQuery(long size) {
    return std::string(static_cast<std::size_t>(size) - 5, ' ') + "*IDN?";
}

TEST_F(VisaComWriteBoundaryTest, QueriesAroundTheWriteCapacityAreAnswered) {
    std::vector<std::string> sent;
    for (long size : {Capacity - 1, Capacity, Capacity + 1, 2 * Capacity - 1, 2 * Capacity, 2 * Capacity + 1}) {
        const std::string command = PaddedQuery(size);
        std::string reply;
        EXPECT_EQ(S_OK, session.QueryStringNoPoll(command, reply, -2)) << size;
        EXPECT_EQ(Identity, reply) << size;
        sent.push_back(command + "\n");
    }
    // A command that already ends with the terminator and fills the buffer with it.
    const std::string terminated = PaddedQuery(Capacity - 1) + "\n";
    std::string reply;
    EXPECT_EQ(S_OK, session.QueryStringNoPoll(terminated, reply, -2));
    EXPECT_EQ(Identity, reply);
    sent.push_back(terminated);
    EXPECT_EQ(instrument.Received(), sent);
}

TEST_F(VisaComWriteBoundaryTest, BlockWhoseHeaderAndDataFillTheBufferEndsItsMessage) {
    std::vector<std::string> sent;
    for (long count : {Capacity - 7, Capacity - 6, Capacity - 5}) {
        const std::vector<BYTE> data(static_cast<std::size_t>(count), 'A');
        EXPECT_EQ(S_OK, session.WriteBinaryBlockNoPoll(data.data(), count, true, -2)) << count;
        std::string reply;
        EXPECT_EQ(S_OK, session.QueryStringNoPoll("*IDN?", reply, -2)) << count;
        EXPECT_EQ(Identity, reply) << count;
        sent.push_back("#4" + std::to_string(count) + std::string(data.begin(), data.end()) + "\n");
        sent.push_back("*IDN?\n");
    }
    EXPECT_EQ(instrument.Received(), sent);
}

TEST_F(VisaComWriteBoundaryTest, OneByteBuffersStillExchangeWholeMessages) {
    ASSERT_EQ(S_OK, session.SetBufferSize(2, 1));
    std::string reply;
    EXPECT_EQ(S_OK, session.QueryStringNoPoll("*IDN?", reply, -2));
    EXPECT_EQ(Identity, reply);
    int status = -1;
    EXPECT_EQ(S_OK, session.QueryfNoPoll("*ESR?\n", "%d", &status));
    EXPECT_EQ(0, status);
    EXPECT_EQ(instrument.Received(), (std::vector<std::string>{"*IDN?\n", "*ESR?\n"}));
}

}  // namespace
