/*
 * Drives a simulated instrument through TestClient and the InstrumentTest fixture. The tests check
 * identity per model, how replies are joined, header matching, error handling and the event status
 * register. A typical test sends message text with Query, compares the reply, and then inspects
 * the simulator's error queue through sim.Errors() or *ESR?. Looping tests call sim.Reset() for
 * each case so that every case starts with an empty queue and a zero register.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "ErrorQueue.h"
#include "InstrumentTest.h"

namespace simtest {
namespace {

using qvsim::InstrumentModel;
using qvsim::ScpiError;
using Errors = std::vector<ScpiError>;

// Identity of the A4 model, which a default-built instrument must also report.
const std::string kA4Identity = "Quorvel,VTX20-A4,QVS00001,1.0";

struct ExchangeCase {
    const char* message;
    std::string reply;
};

// Covers an instrument built for each model and a default-built one switched with SetModel, whose
// identity must change on every switch.
TEST(InstrumentIdentityTest, IdentityFollowsTheModel) {
    const struct {
        InstrumentModel model;
        const char* identity;
    } cases[] = {
        {InstrumentModel::VTX20_A2, "Quorvel,VTX20-A2,QVS00001,1.0"},
        {InstrumentModel::VTX20_A3, "Quorvel,VTX20-A3,QVS00001,1.0"},
        {InstrumentModel::VTX20_A4, "Quorvel,VTX20-A4,QVS00001,1.0"},
    };
    for (const auto& c : cases) {
        qvsim::SimulatedInstrument sim(c.model);
        TestClient client(sim.Start());
        EXPECT_EQ(client.Query("*IDN?"), c.identity);
    }
    qvsim::SimulatedInstrument sim;
    TestClient client(sim.Start());
    EXPECT_EQ(client.Query("*IDN?"), kA4Identity);
    for (const auto& c : cases) {
        sim.SetModel(c.model);
        EXPECT_EQ(client.Query("*IDN?"), c.identity);
    }
}

using CommandTest = InstrumentTest;

TEST_F(CommandTest, IdentityIsSetWholeUntilTheModelIsSetAgain) {
    // The identity text is returned exactly as given, spaces and empty fields included, until
    // SetModel restores the model's standard identity.
    sim.SetIdentity(" Maker ,,VTX20-A3 ");
    EXPECT_EQ(Query("*IDN?"), " Maker ,,VTX20-A3 ");
    sim.SetModel(InstrumentModel::VTX20_A2);
    EXPECT_EQ(Query("*IDN?"), "Quorvel,VTX20-A2,QVS00001,1.0");
}

TEST_F(CommandTest, RepliesOfOneMessageAreJoinedAndEndWithALineFeed) {
    // Query replies are joined with semicolons in order, and commands add nothing. Empty units and
    // whitespace around units are skipped, so ";*OPC?;;*OPC?;" gives "1;1".
    const ExchangeCase cases[] = {
        {"*IDN?;*OPC?", kA4Identity + ";1"},
        {"*OPC?;*TST?;*OPC?", "1;0;1"},
        {"*RST;*OPC?", "1"},
        {"*CLS;*ESR?", "0"},
        {" *OPC? ;\t*TST? \r", "1;0"},
        {";*OPC?;;*OPC?;", "1;1"},
    };
    for (const ExchangeCase& c : cases) {
        EXPECT_EQ(Query(c.message), c.reply) << c.message;
    }
    EXPECT_EQ(sim.Errors(), Errors{});
}

TEST_F(CommandTest, CommandsWithoutQueriesAnswerNothing) {
    // Three messages without queries must produce no output, which shows when the next reply is
    // exactly "1".
    client->Send("*CLS\n*RST\n*CLS;*RST\n");
    EXPECT_EQ(Query("*OPC?"), "1");
}

TEST_F(CommandTest, HeadersMatchInShortOrLongFormAndAnyCase) {
    // Keywords match in short form or full long form in any case, and a leading colon is optional.
    // A partial form such as SYSTE is refused, as the next test shows.
    const ExchangeCase cases[] = {
        {":SYST:ERR?", "0,\"No error\""},     {"SYST:ERR?", "0,\"No error\""},
        {":SYSTem:ERRor?", "0,\"No error\""}, {":system:error?", "0,\"No error\""},
        {"SyStEm:ErR?", "0,\"No error\""},    {":SYST:ERROR?", "0,\"No error\""},
        {"*idn?", kA4Identity},               {"*Opc?", "1"},
    };
    for (const ExchangeCase& c : cases) {
        EXPECT_EQ(Query(c.message), c.reply) << c.message;
    }
    EXPECT_EQ(sim.Errors(), Errors{});
}

// Each unit fails alone: the rest of its message still runs.
TEST_F(CommandTest, UnknownHeadersAreUndefinedHeaders) {
    // Each unit is wrong in one way: an unknown word, a missing or extra query mark, a partial
    // keyword, a doubled colon, an extra level or trailing text.
    const char* const units[] = {
        "FOO",        "FOO?",      "*IDN",        ":SYST:ERR",  "SYS:ERR?",  "SYSTE:ERR?",
        "SYST:ERRO?", "SYST::ERR?", "::SYST:ERR?", "SYST:ERR:NEXT?", "*ESR", "*OPC?X",
    };
    for (const char* unit : units) {
        sim.Reset();
        // The appended *OPC? must still answer 1, showing that the failing unit does not stop the
        // rest of the message.
        EXPECT_EQ(Query(std::string(unit) + ";*OPC?"), "1") << unit;
        EXPECT_EQ(sim.Errors(), (Errors{{-113, "Undefined header"}})) << unit;
        // A -113 error sets bit 5 of the event status register, so *ESR? reads 32.
        EXPECT_EQ(Query("*ESR?"), "32") << unit;
    }
}

TEST_F(CommandTest, ParametersWhereNoneAreAllowedAreRefused) {
    const char* const units[] = {"*IDN? 1", "*CLS 0", "*RST NOW", ":SYST:ERR? ALL", "*TST?\t1"};
    for (const char* unit : units) {
        sim.Reset();
        EXPECT_EQ(Query(std::string(unit) + ";*OPC?"), "1") << unit;
        EXPECT_EQ(sim.Errors(), (Errors{{-108, "Parameter not allowed"}})) << unit;
        EXPECT_EQ(Query("*ESR?"), "32") << unit;
    }
}

TEST_F(CommandTest, ASemicolonInsideAQuotedStringStaysInItsUnit) {
    // Only two undefined headers are counted, not four, so semicolons inside double or single
    // quotes do not split units.
    EXPECT_EQ(Query("FOO \"a;b\";BAR 'c;d';*OPC?"), "1");
    EXPECT_EQ(sim.Errors(), (Errors{{-113, "Undefined header"}, {-113, "Undefined header"}}));
}

TEST_F(CommandTest, ReadingTheEventStatusRegisterClearsIt) {
    sim.PushError(-222, "Data out of range");
    // -222 sets the execution-error bit, value 16. The first read returns it and clears the
    // register, so the second read gives 0.
    EXPECT_EQ(Query("*ESR?"), "16");
    EXPECT_EQ(Query("*ESR?"), "0");
}

TEST_F(CommandTest, EachErrorClassSetsItsEventStatusBit) {
    // Each range maps to one bit: -100s give 32, -200s 16, -300s and positive codes 8, -400s 4,
    // -500s 128, -600s 64, -700s 2 and -800s 1, while -900 sets none. Each *ESR? read clears the
    // register before the next case.
    const struct {
        int code;
        const char* esr;
    } cases[] = {
        {-100, "32"}, {-113, "32"}, {-199, "32"}, {-200, "16"}, {-222, "16"}, {-350, "8"},
        {-410, "4"},  {-499, "4"},  {-500, "128"}, {-600, "64"}, {-700, "2"},  {-800, "1"},
        {100, "8"},   {-900, "0"},
    };
    for (const auto& c : cases) {
        sim.PushError(c.code, "Some error");
        EXPECT_EQ(Query("*ESR?"), c.esr) << c.code;
    }
    sim.PushError(-113, "Undefined header");
    sim.PushError(-222, "Data out of range");
    sim.PushError(-410, "Query INTERRUPTED");
    // Bits from several errors combine: 32 + 16 + 4 = 52.
    EXPECT_EQ(Query("*ESR?"), "52");
}

TEST_F(CommandTest, ErrorsComeOutOldestFirstThenNoError) {
    sim.PushError(-222, "Data out of range");
    client->Send("FOO\n");
    // Waiting until the simulator has handled FOO places its -113 between the two pushed errors.
    ASSERT_TRUE(sim.WaitForMessages(1, kReplyTimeout));
    sim.PushError(-221, "Settings \"A\" conflict");
    EXPECT_EQ(Query(":SYST:ERR?"), "-222,\"Data out of range\"");
    EXPECT_EQ(Query(":SYST:ERR?"), "-113,\"Undefined header\"");
    // Double quotes inside the error text come out doubled in the reply.
    EXPECT_EQ(Query(":SYST:ERR?"), "-221,\"Settings \"\"A\"\" conflict\"");
    EXPECT_EQ(Query(":SYST:ERR?"), "0,\"No error\"");
    EXPECT_EQ(Query(":SYST:ERR?"), "0,\"No error\"");
}

TEST_F(CommandTest, PushingNoErrorChangesNothing) {
    // Code 0 is neither queued nor sets any status bit.
    sim.PushError(0, "No error");
    EXPECT_EQ(sim.Errors(), Errors{});
    EXPECT_EQ(sim.EventStatus(), 0u);
}

TEST_F(CommandTest, ClearStatusEmptiesQueueAndRegisterWhileResetKeepsThem) {
    sim.PushError(-222, "Data out of range");
    // *RST leaves the queue and the register as they were, while *CLS then empties both.
    EXPECT_EQ(Query("*RST;*OPC?"), "1");
    EXPECT_EQ(sim.Errors(), (Errors{{-222, "Data out of range"}}));
    EXPECT_EQ(sim.EventStatus(), 16u);
    EXPECT_EQ(Query("*CLS;*ESR?;:SYST:ERR?"), "0;0,\"No error\"");
}

TEST_F(CommandTest, AFullErrorQueueEndsWithQueueOverflow) {
    constexpr std::size_t capacity = qvsim::ErrorQueue::kCapacity;
    // Pushes capacity + 3 errors. The queue keeps the first capacity - 1, puts -350 Queue overflow
    // in the last slot and drops the rest.
    for (std::size_t i = 0; i < capacity + 3; ++i) sim.PushError(-200 - static_cast<int>(i), "Execution error");
    const Errors errors = sim.Errors();
    ASSERT_EQ(errors.size(), capacity);
    EXPECT_EQ(errors[capacity - 2], (ScpiError{-200 - static_cast<int>(capacity - 2), "Execution error"}));
    EXPECT_EQ(errors.back(), (ScpiError{-350, "Queue overflow"}));
    // 24 is 16 for the execution errors plus 8 for the overflow.
    EXPECT_EQ(Query("*ESR?"), "24");
    // Reads the capacity - 1 kept errors, so the overflow entry comes next.
    for (std::size_t i = 0; i + 1 < capacity; ++i) Query(":SYST:ERR?");
    EXPECT_EQ(Query(":SYST:ERR?"), "-350,\"Queue overflow\"");
    EXPECT_EQ(Query(":SYST:ERR?"), "0,\"No error\"");
}

TEST_F(CommandTest, SelfTestAnswersTheResultSet) {
    EXPECT_EQ(Query("*TST?"), "0");
    // Nonzero and negative results come back unchanged, and 0 is set last so the default answer is
    // checked again.
    for (int result : {1, -1, 255, 0}) {
        sim.SetSelfTestResult(result);
        EXPECT_EQ(Query("*TST?"), std::to_string(result));
    }
}

}  // namespace
}  // namespace simtest
