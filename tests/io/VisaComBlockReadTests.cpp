// Blocks over a real socket to the simulated instrument, where no END marks a message and every
// device read with the termination character on stops at a line feed: a definite block arrives
// whole through every read path whatever line feeds its payload holds, and the next reply follows
// it cleanly; an indefinite "#0" block ends at the end of its reply.
#include <gtest/gtest.h>
#include <string>
#include "BlockPayloadReads.h"
#include "VisaComSessionTest.h"

namespace {

class VisaComBlockReadTest : public VisaComSessionTest {
protected:
    void SetUp() override {
        VisaComSessionTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(S_OK, Open());
    }

    // The identity through a formatted query, which first drops what is left of the last reply.
    std::string Identity() {
        char text[256] = {};
        const HRESULT hr = session.QueryfNoPoll("*IDN?\n", "%255t", text);
        return SUCCEEDED(hr) ? std::string(text) : "<failed>";
    }

    static constexpr char DefaultIdentity[] = "Quorvel,VTX20-A4,QVS00001,1.0";
};

class VisaComDefiniteBlockTest : public VisaComBlockReadTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(VisaComDefiniteBlockTest, PayloadArrivesWholeAndTheNextReplyFollows) {
    const BlockCase& c = GetParam();
    instrument.SetRawReply("DATA?", DefiniteBlockReply(c.payload.bytes));
    const BlockRead read = c.path.read(session, c.payload.bytes.size());
    EXPECT_TRUE(SUCCEEDED(read.result)) << std::hex << read.result;
    EXPECT_EQ(static_cast<long>(c.payload.bytes.size()) / c.path.elementSize, read.count);
    EXPECT_EQ("", PayloadMismatch(read.bytes, c.payload.bytes));
    EXPECT_EQ(DefaultIdentity, Identity());
}

INSTANTIATE_TEST_SUITE_P(Paths, VisaComDefiniteBlockTest, ::testing::ValuesIn(BlockCases()),
                         [](const auto& info) { return BlockCaseName(info.param); });

// The reply's line feed ends an indefinite block: no raw read waits for bytes that never come.
TEST_F(VisaComBlockReadTest, IndefiniteBlockEndsWithItsReply) {
    instrument.SetRawReply("DATA?", "#0ABC\n");
    char bytes[100] = {};
    int count = 100;
    EXPECT_TRUE(SUCCEEDED(session.QueryfNoPoll("DATA?\n", "%#b", &count, bytes)));
    EXPECT_EQ(4, count);
    EXPECT_EQ("ABC\n", std::string(bytes));
    EXPECT_EQ(DefaultIdentity, Identity());

    SAFEARRAY* array = nullptr;
    EXPECT_TRUE(SUCCEEDED(session.QueryfNoPoll("DATA?\n", "%$Sb", &array)));
    atl::CComSafeArray owned(array);
    EXPECT_EQ("ABC\n", block_reads::ArrayBytes(array));
    EXPECT_EQ(DefaultIdentity, Identity());
}

}  // namespace
