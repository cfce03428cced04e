/*
 * Exercises the simulator's reply rules through the InstrumentTest fixture: each test sets a rule
 * on sim, talks over client or a fresh TestClient on port, then checks the bytes received and the
 * simulator's error and status state. Checks that a reply must not come rely on ReadFor waiting
 * only kQuietTime, well under the delays set.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <vector>
#include "InstrumentTest.h"

namespace simtest {
namespace {

using namespace std::chrono_literals;
using qvsim::ScpiError;
using Errors = std::vector<ScpiError>;

using ReplyRuleTest = InstrumentTest;

// The rule keys show that matching ignores case and surrounding spaces; a canned reply fills only
// its own unit's field in a compound reply, so an empty reply leaves an empty field between
// semicolons.
TEST_F(ReplyRuleTest, CannedReplyTakesTheUnitsPlace) {
    sim.SetReply("*IDN?", "Maker,PS-1,7,2.0");
    sim.SetReply(" volt? (@1) ", "5.0");
    sim.SetReply("EMPTY?", "");
    const struct {
        const char* message;
        const char* reply;
    } cases[] = {
        {"*IDN?", "Maker,PS-1,7,2.0"},
        {"*idn?", "Maker,PS-1,7,2.0"},
        {"*OPC?; *IDN? ;*OPC?", "1;Maker,PS-1,7,2.0;1"},
        {"VOLT? (@1)", "5.0"},
        {"EMPTY?", ""},
        {"EMPTY?;EMPTY?;*OPC?", ";;1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Query(c.message), c.reply) << c.message;
    }
    EXPECT_EQ(sim.Errors(), Errors{});
}

// The pushed error leaves event status 16, and it is still 16 after the query, so the canned reply
// did not run *ESR? itself.
TEST_F(ReplyRuleTest, CannedReplyRunsNothing) {
    sim.PushError(-222, "Data out of range");
    sim.SetReply("*ESR?", "0");
    EXPECT_EQ(Query("*ESR?"), "0");
    EXPECT_EQ(sim.EventStatus(), 16u);
}

TEST_F(ReplyRuleTest, ClearedRulesLeaveTheNormalReplies) {
    sim.SetReply("*IDN?", "Maker,PS-1,7,2.0");
    sim.DelayReply("*OPC?", 10s);
    sim.ClearReplyRules();
    EXPECT_EQ(Query("*OPC?;*IDN?"), "1;Quorvel,VTX20-A4,QVS00001,1.0");
}

// Each raw reply replaces the response to the whole compound line, including the *OPC? and *TST?
// parts, with no line feed added; the empty ReadFor shows nothing follows it.
TEST_F(ReplyRuleTest, RawReplyIsTheWholeResponseByteForByte) {
    const std::string replies[] = {
        "no terminator", "1;2\n3\n", "\n", std::string("a\0b\n", 4), "+1.0E+00,\"unterminated",
    };
    for (const std::string& raw : replies) {
        sim.SetRawReply("*IDN?", raw);
        client->Send("*OPC?;*IDN?;*TST?\n");
        EXPECT_EQ(client->ReadBytes(raw.size()), raw);
        EXPECT_EQ(client->ReadFor(), "");
    }
}

TEST_F(ReplyRuleTest, DelayedReplyArrivesLater) {
    sim.DelayReply("*OPC?", 1s);
    client->Send("*OPC?\n");
    EXPECT_EQ(client->ReadFor(), "");
    EXPECT_EQ(client->ReadLine(), "1");
}

// The first bytes come at once, the rest only after the delay, and the next message's reply behind it.
TEST_F(ReplyRuleTest, SplitReplyLeavesInTwoParts) {
    client->Send("VOLT 12.25,(@1)\n");
    sim.SplitReply("volt? (@1)", 3, 1s);
    client->Send("VOLT? (@1)\n*OPC?\n");
    // Waiting half the delay gets only the first three bytes of 12.25.
    EXPECT_EQ(client->ReadFor(500ms), "12.");
    EXPECT_EQ(client->ReadLine(), "25");
    EXPECT_EQ(client->ReadLine(), "1");
    EXPECT_EQ(sim.Errors(), Errors{});
}

TEST_F(ReplyRuleTest, DelayedReplyIsDroppedWithTheConnection) {
    sim.DelayReply("*OPC?", 1h);
    client->Send("*OPC?\n");
    // Waits until the simulator holds the message, so the drop happens while its reply is still
    // pending.
    ASSERT_TRUE(sim.WaitForMessages(1, kReplyTimeout));
    sim.DropConnection();
    EXPECT_TRUE(client->WaitForClose());
    EXPECT_EQ(client->ReadFor(), "");
}

TEST_F(ReplyRuleTest, WithheldReplyIsInterruptedByTheNextMessage) {
    sim.WithholdReply("*IDN?");
    client->Send("*IDN?\n");
    EXPECT_EQ(client->ReadFor(), "");
    // The next message cancels the withheld reply: *ESR? is no longer 0, and the error queue holds
    // exactly one query-interrupted entry.
    EXPECT_EQ(Query("*ESR?"), "4");
    EXPECT_EQ(Query(":SYST:ERR?"), "-410,\"Query INTERRUPTED\"");
    EXPECT_EQ(Query(":SYST:ERR?"), "0,\"No error\"");
}

TEST_F(ReplyRuleTest, WithheldCommandInterruptsNothing) {
    sim.WithholdReply("*CLS");
    client->Send("*CLS\n");
    EXPECT_EQ(Query("*ESR?"), "0");
}

TEST_F(ReplyRuleTest, WithheldReplyEndsWithItsConnection) {
    sim.WithholdReply("*IDN?");
    client->Send("*IDN?\n");
    ASSERT_TRUE(sim.WaitForMessages(1, kReplyTimeout));
    client->Close();
    // The new connection finds *ESR? at 0, so the withheld reply ended with the old connection
    // instead of being interrupted later.
    ASSERT_TRUE(sim.WaitForDisconnect(kReplyTimeout));
    TestClient next(port);
    EXPECT_EQ(next.Query("*ESR?"), "0");
}

TEST_F(ReplyRuleTest, LargeRepliesArriveWhole) {
    // The larger size exceeds TestClient's 64 KiB receive chunk, so the reply is rebuilt from
    // several reads; the repeating digits expose a lost or reordered piece.
    for (std::size_t size : {6000u, 250000u}) {
        std::string text(size, '0');
        for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('0' + i % 10);
        sim.SetReply("DATA?", text);
        EXPECT_EQ(Query("DATA?"), text) << size;
    }
}

TEST_F(ReplyRuleTest, ConnectionDropsOnTheUnitInsteadOfAnswering) {
    sim.DropConnectionOn("*RST");
    client->Send("*OPC?;*RST;*OPC?\n");
    EXPECT_TRUE(client->WaitForClose());
    // Even the reply to the *OPC? before *RST is not delivered.
    EXPECT_EQ(client->ReadFor(), "");
    ASSERT_TRUE(sim.WaitForDisconnect(kReplyTimeout));
    TestClient next(port);
    EXPECT_EQ(next.Query("*OPC?"), "1");
}

}  // namespace
}  // namespace simtest
