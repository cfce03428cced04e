/*
 * Tests how the simulated instrument handles its connections, using the fixture's client and extra
 * TestClients on the same port. The tests cover dropped or closed connections, a second client
 * waiting its turn, the log of received messages with its count and byte limits, oversized
 * messages, Reset, Stop and Start, and a port already taken. Each test sends SCPI text over a
 * socket. It then checks the replies and the instrument's own record: Received, DroppedMessages,
 * Errors and ConnectionCount. Instrument state such as the error queue is not tied to a
 * connection, so the next client sees what the last one left behind.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>
#include "InstrumentTest.h"

namespace simtest {
namespace {

using qvsim::ScpiError;
using Errors = std::vector<ScpiError>;
using Log = std::vector<std::string>;

using ConnectionTest = InstrumentTest;

TEST_F(ConnectionTest, DroppedConnectionClosesAndTheNextClientFindsTheSameState) {
    // A -222 is an execution error, so it sets bit 16 of the event status register. The later "16"
    // from *ESR? shows that this state survived the drop.
    sim.PushError(-222, "Data out of range");
    sim.DropConnection();
    EXPECT_FALSE(sim.IsConnected());
    EXPECT_TRUE(client->WaitForClose());
    // The count of 2 includes both the fixture's client and this one, so a dropped connection is
    // still counted.
    TestClient next(port);
    ASSERT_TRUE(sim.WaitForConnections(2, kReplyTimeout));
    EXPECT_TRUE(sim.IsConnected());
    EXPECT_EQ(sim.ConnectionCount(), 2u);
    EXPECT_EQ(next.Query("*ESR?"), "16");
}

TEST_F(ConnectionTest, DroppingWithoutAClientDoesNothing) {
    client->Close();
    // Waiting for the disconnect makes sure the instrument has no client when DropConnection runs.
    // The next client being served shows that the call changed nothing.
    ASSERT_TRUE(sim.WaitForDisconnect(kReplyTimeout));
    sim.DropConnection();
    TestClient next(port);
    EXPECT_EQ(next.Query("*OPC?"), "1");
}

TEST_F(ConnectionTest, ASecondClientIsServedOnceTheFirstHasGone) {
    // This client connects while the fixture's client is still live. Its *OPC? is not answered
    // yet.
    TestClient second(port);
    second.Send("*OPC?\n");
    EXPECT_EQ(second.ReadFor(), "");
    // The first client keeps being served in the meantime.
    EXPECT_EQ(Query("*TST?"), "0");
    client->Close();
    // The *OPC? that was sent earlier is answered once the first client has gone, so the bytes
    // were held rather than lost.
    EXPECT_EQ(second.ReadLine(), "1");
    EXPECT_EQ(sim.ConnectionCount(), 2u);
}

TEST_F(ConnectionTest, LogHoldsEachMessageByteForByteHoweverItArrives) {
    // Sending one byte per write shows that message boundaries come only from line feeds. The "\r"
    // stays inside "*IDN?\r\n", and an empty line is a message of its own.
    for (char c : std::string("*CLS\n*IDN?\r\n\nFOO 1;*OPC?\n")) client->Send(std::string(1, c));
    EXPECT_EQ(client->ReadLine(), "Quorvel,VTX20-A4,QVS00001,1.0");
    // The unknown FOO header does not stop the *OPC? that follows it in the same message.
    EXPECT_EQ(client->ReadLine(), "1");
    EXPECT_EQ(sim.Received(), (Log{"*CLS\n", "*IDN?\r\n", "\n", "FOO 1;*OPC?\n"}));
    sim.ClearLog();
    EXPECT_EQ(sim.Received(), Log{});
}

// Past its capacity the log keeps the latest messages and counts the older ones it let go; waiting
// for messages counts those too, and clearing starts both afresh.
TEST_F(ConnectionTest, LogKeepsTheLatestMessagesAndCountsTheDroppedOnes) {
    // Sending five more than the log holds makes exactly five fall out: "FOO 0" to "FOO 4".
    const std::size_t sent = qvsim::SimulatedInstrument::LogCapacity + 5;
    std::string messages;
    for (std::size_t i = 0; i < sent; ++i) messages += "FOO " + std::to_string(i) + "\n";
    client->Send(messages);
    ASSERT_TRUE(sim.WaitForMessages(sent, kReplyTimeout));
    const Log log = sim.Received();
    ASSERT_EQ(log.size(), qvsim::SimulatedInstrument::LogCapacity);
    // With N = LogCapacity, the messages sent are FOO 0 to FOO N+4. The log keeps FOO 5 to FOO
    // N+4, and N+4 is sent - 1.
    EXPECT_EQ(log.front(), "FOO 5\n");
    EXPECT_EQ(log.back(), "FOO " + std::to_string(sent - 1) + "\n");
    EXPECT_EQ(sim.DroppedMessages(), 5u);
    sim.ClearLog();
    EXPECT_EQ(sim.DroppedMessages(), 0u);
    EXPECT_EQ(Query("*OPC?"), "1");
    // ClearLog restarted the count, so waiting for 1 means waiting for this *OPC? alone.
    ASSERT_TRUE(sim.WaitForMessages(1, kReplyTimeout));
    EXPECT_EQ(sim.Received(), Log{"*OPC?\n"});
}

// The unit, then blanks up to a message of the length with its line feed.
std::string Padded(std::string_view unit, std::size_t length) {
    // For example, Padded("*CLS", 8) gives "*CLS" plus three blanks plus "\n", which is 8 bytes.
    // length must be larger than unit.size(), or the unsigned subtraction wraps around.
    return std::string(unit) + std::string(length - unit.size() - 1, ' ') + "\n";
}

// Past its byte capacity the log lets go of the oldest messages as well, and keeps the newest.
TEST_F(ConnectionTest, LogKeepsTheLatestMessagesWithinItsByteCapacity) {
    const std::size_t length = qvsim::SimulatedInstrument::MessageCapacity;
    // Every message is full length, so integer division gives the number of whole messages the
    // byte limit holds. Sending one more forces exactly one out.
    const std::size_t fitting = qvsim::SimulatedInstrument::LogByteCapacity / length;
    for (std::size_t i = 0; i <= fitting; ++i) client->Send(Padded("*CLS", length));
    ASSERT_TRUE(sim.WaitForMessages(fitting + 1, kReplyTimeout));
    EXPECT_EQ(sim.Received().size(), fitting);
    EXPECT_EQ(sim.DroppedMessages(), 1u);
    // Even the short *OPC? message pushes out one full-length message. The log stays at fitting
    // entries with *OPC? last, and the dropped count reaches 2.
    EXPECT_EQ(Query("*OPC?"), "1");
    const Log log = sim.Received();
    ASSERT_EQ(log.size(), fitting);
    EXPECT_EQ(log.back(), "*OPC?\n");
    EXPECT_EQ(sim.DroppedMessages(), 2u);
}

// A message longer than the instrument takes is not run: it queues "Too much data" and the
// connection goes on, however the bytes arrive; one at the capacity runs.
TEST_F(ConnectionTest, MessageLongerThanTheCapacityQueuesAnErrorAndTheConnectionGoesOn) {
    const std::size_t capacity = qvsim::SimulatedInstrument::MessageCapacity;
    const std::string atCapacity = Padded("*OPC?", capacity);
    // atCapacity is exactly capacity bytes including its line feed, and tooLong is one byte more.
    const std::string tooLong = Padded("*OPC?", capacity + 1);
    // The third case sends 3 * capacity blanks with no line feed before "*OPC?\n". All of it forms
    // one message far over the limit, so the *OPC? inside it never runs.
    const struct {
        const char* name;
        std::vector<std::string> sends;
    } cases[] = {
        {"whole", {tooLong}},
        {"line feed on its own", {tooLong.substr(0, tooLong.size() - 1), "\n"}},
        {"long past the capacity", {std::string(3 * capacity, ' '), "*OPC?\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset clears the errors, the log and the dropped count between cases but keeps the
        // connection open.
        sim.Reset();
        for (const std::string& bytes : c.sends) client->Send(bytes);
        // The oversized message counts toward the wait even though the log does not keep it. The
        // test then expects a dropped count of 1.
        ASSERT_TRUE(sim.WaitForMessages(1, kReplyTimeout));
        // "16" is the execution error bit that the -223 set.
        EXPECT_EQ(Query("*ESR?;:SYST:ERR?"), "16;-223,\"Too much data\"");
        EXPECT_EQ(sim.Received(), Log{"*ESR?;:SYST:ERR?\n"});
        EXPECT_EQ(sim.DroppedMessages(), 1u);
        EXPECT_TRUE(sim.IsConnected());
    }
    // A message of exactly the capacity still runs. The empty error queue shows that the last
    // case's -223 was read out by SYST:ERR?.
    client->Send(atCapacity);
    EXPECT_EQ(client->ReadLine(), "1");
    EXPECT_EQ(sim.Errors(), Errors{});
}

// What came before the close still runs; bytes without a line feed are logged but not run.
TEST_F(ConnectionTest, ClientClosingRightAfterSendingIsServedToTheLastLineFeed) {
    client->Send("FOO\n*CLS");
    client->Close();
    ASSERT_TRUE(sim.WaitForDisconnect(kReplyTimeout));
    EXPECT_EQ(sim.Received(), (Log{"FOO\n", "*CLS"}));
    // Only FOO ran, giving -113. If the unterminated *CLS had run, it would have emptied the error
    // queue.
    EXPECT_EQ(sim.Errors(), (Errors{{-113, "Undefined header"}}));
}

TEST_F(ConnectionTest, ResetRestoresTheStartingStateAndKeepsTheConnection) {
    // Each setter below changes something that Reset must undo: identity, self-test result, error
    // queue and a custom reply.
    sim.SetIdentity("Maker,PS-1,7,2.0");
    sim.SetSelfTestResult(1);
    sim.PushError(-222, "Data out of range");
    sim.SetReply("*OPC?", "0");
    EXPECT_EQ(Query("*OPC?"), "0");
    sim.Reset();
    EXPECT_EQ(sim.Received(), Log{});
    EXPECT_EQ(sim.Errors(), Errors{});
    // These are the starting replies: the default identity, a self-test result of 0, an empty
    // event status and *OPC? answering 1.
    EXPECT_EQ(Query("*IDN?;*TST?;*ESR?;*OPC?"), "Quorvel,VTX20-A4,QVS00001,1.0;0;0;1");
    EXPECT_EQ(sim.Received(), (Log{"*IDN?;*TST?;*ESR?;*OPC?\n"}));
}

TEST_F(ConnectionTest, ResetGoesBackToTheConstructorsModel) {
    qvsim::SimulatedInstrument a2(qvsim::InstrumentModel::VTX20_A2);
    // Start with no argument returns the port it listens on, and this client connects to that
    // port.
    TestClient a2Client(a2.Start());
    a2.SetModel(qvsim::InstrumentModel::VTX20_A3);
    // Reset goes back to the model given to the constructor, not to the one set later.
    a2.Reset();
    EXPECT_EQ(a2Client.Query("*IDN?"), "Quorvel,VTX20-A2,QVS00001,1.0");
}

TEST_F(ConnectionTest, StopClosesEverythingAndStartListensAgain) {
    sim.Stop();
    EXPECT_TRUE(client->WaitForClose());
    EXPECT_FALSE(sim.IsConnected());
    // The port from the second Start is used as returned. The test does not assume it matches the
    // first.
    const unsigned short again = sim.Start();
    TestClient next(again);
    EXPECT_EQ(next.Query("*OPC?"), "1");
}

// The fixture has already called Start, so a second call throws.
TEST_F(ConnectionTest, StartingTwiceIsRefused) { EXPECT_THROW(sim.Start(), std::logic_error); }

// MinGW's system category has no words for Winsock codes; the refusal must still say why.
TEST_F(ConnectionTest, APortInUseIsRefusedWithTheReasonInWordsAndItsNumber) {
    qvsim::SimulatedInstrument other;
    try {
        // This asks for the fixture's own port, which is already listening.
        other.Start(port);
        ADD_FAILURE() << "a second server listens on the same port";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), WSAEADDRINUSE);
        // The text must carry both a plain reason and the Winsock number, and the code must equal
        // WSAEADDRINUSE.
        EXPECT_EQ(std::string(error.what()), "cannot listen on 127.0.0.1:" + std::to_string(port) +
                                                 ": the port is in use (Winsock error 10048)");
    }
}

}  // namespace
}  // namespace simtest
