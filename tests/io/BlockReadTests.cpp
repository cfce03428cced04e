// Blocks over the scripted device with its termination character on, so that each device read
// stops behind a line feed as a socket's does: a definite block arrives whole through every read
// path whatever line feeds its payload holds, and the next reply follows it cleanly; an
// indefinite "#0" block ends at the end of its reply.
#include <gtest/gtest.h>
#include <string>
#include "../formattedio/FakeEnumFormatter.h"
#include "BlockPayloadReads.h"
#include "FakeErrorPoller.h"
#include "FakeErrorReporter.h"
#include "ScriptedSession.h"

namespace {

class BlockReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, session.Initialize("ASRL1::INSTR", &poller, &reporter, &formatter));
        ASSERT_TRUE(session.device.terminationCharacterEnabled);
    }

    // The next reply through a formatted query, which first drops what is left of the last one.
    std::string NextReply() {
        session.device.QueueReply("next\n");
        char text[64] = {};
        const HRESULT hr = session.QueryfNoPoll("NEXT?\n", "%63t", text);
        return SUCCEEDED(hr) ? std::string(text) : "<failed>";
    }

    CFakeErrorReporter reporter;
    CFakeErrorPoller poller;
    CFakeEnumFormatter formatter;
    CScriptedSession session{&reporter};
};

class DefiniteBlockTest : public BlockReadTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(DefiniteBlockTest, PayloadArrivesWholeAndTheNextReplyFollows) {
    const BlockCase& c = GetParam();
    session.device.QueueReply(DefiniteBlockReply(c.payload.bytes));
    const BlockRead read = c.path.read(session, c.payload.bytes.size());
    EXPECT_TRUE(SUCCEEDED(read.result)) << std::hex << read.result;
    EXPECT_EQ(static_cast<long>(c.payload.bytes.size()) / c.path.elementSize, read.count);
    EXPECT_EQ("", PayloadMismatch(read.bytes, c.payload.bytes));
    EXPECT_EQ("next", NextReply());
}

INSTANTIATE_TEST_SUITE_P(Paths, DefiniteBlockTest, ::testing::ValuesIn(BlockCases()),
                         [](const auto& info) { return BlockCaseName(info.param); });

TEST_F(BlockReadTest, IndefiniteBlockEndsWithItsReply) {
    session.device.QueueReply("#0ABC\n");
    char bytes[100] = {};
    int count = 100;
    EXPECT_TRUE(SUCCEEDED(session.QueryfNoPoll("DATA?\n", "%#b", &count, bytes)));
    EXPECT_EQ(4, count);
    EXPECT_EQ("ABC\n", std::string(bytes));
    EXPECT_EQ("next", NextReply());

    session.device.QueueReply("#0ABC\n");
    SAFEARRAY* array = nullptr;
    EXPECT_TRUE(SUCCEEDED(session.QueryfNoPoll("DATA?\n", "%$Sb", &array)));
    atl::CComSafeArray owned(array);
    EXPECT_EQ("ABC\n", block_reads::ArrayBytes(array));
    EXPECT_EQ("next", NextReply());
}

}  // namespace
