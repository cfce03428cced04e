/*
 * Fixture that starts the simulator, connects one client to the returned port, and waits until the
 * simulator has counted that connection before any test runs.
 */
#pragma once
// A running simulated instrument with one client connected to it.
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include "SimulatedInstrument.h"
#include "TestClient.h"

namespace simtest {

class InstrumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        port = sim.Start();
        client.emplace(port);
        ASSERT_TRUE(sim.WaitForConnections(1, kReplyTimeout));
    }

    std::optional<std::string> Query(std::string_view message) { return client->Query(message); }

    qvsim::SimulatedInstrument sim;
    unsigned short port = 0;
    std::optional<TestClient> client;
};

}  // namespace simtest
