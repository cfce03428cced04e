#pragma once
// A running simulated instrument with one client, and the exchanges of the power supply tests.
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>
#include "InstrumentTest.h"
#include "ScpiError.h"

namespace simtest {

using Errors = std::vector<qvsim::ScpiError>;

// A message and the reply it must get.
struct Exchange {
    std::string message;
    std::string reply;
};

class PowerSupplyTest : public InstrumentTest {
protected:
    // Sends the commands and waits until they ran (an "*OPC?" rides along).
    void Run(std::string_view commands) { EXPECT_EQ(Query(std::string(commands) + ";*OPC?"), "1") << commands; }

    void ExpectReplies(const std::vector<Exchange>& exchanges) {
        for (const Exchange& exchange : exchanges)
            EXPECT_EQ(Query(exchange.message), exchange.reply) << exchange.message;
    }

    // All the exchanges as one message, whose reply joins theirs.
    void ExpectRepliesAtOnce(const std::vector<Exchange>& exchanges) {
        Exchange joined;
        for (const Exchange& exchange : exchanges) {
            const char* separator = joined.message.empty() ? "" : ";";
            joined.message += separator + exchange.message;
            joined.reply += separator + exchange.reply;
        }
        EXPECT_EQ(Query(joined.message), joined.reply);
    }
};

}  // namespace simtest
