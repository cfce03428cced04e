// The session's lock across threads, through the registered driver against the simulated
// instrument: while one thread holds it no other thread's call runs on the session, the holder's
// own calls go on, and a close ends the calls of the other threads cleanly.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "IviCSessionControl.h"
#include "SimulatedInstrument.h"
#include "capi/qvstrovi.h"

namespace {

using namespace std::chrono_literals;

constexpr ViStatus S(unsigned long code) { return static_cast<ViStatus>(code); }
constexpr ViStatus InvalidSession = S(0xBFFA1190);
constexpr char Identity[] = "Quorvel,VTX20-A3,QVS00042,2.07";
constexpr ViInt32 MeasureVoltage = 1;
// A level for each output, none equal to another or to a current, so that a reply meant for
// another question never passes for the right one.
constexpr ViReal64 Levels[] = {3.5, 1.5, 2.25};
constexpr const char* Channels[] = {"OutputChannel1", "OutputChannel2", "OutputChannel3"};

enum class Outcome { Right, Wrong, Failed, SessionGone };

Outcome OutcomeOf(ViStatus status, bool right) {
    if (status == InvalidSession) return Outcome::SessionGone;
    if (status != VI_SUCCESS) return Outcome::Failed;
    return right ? Outcome::Right : Outcome::Wrong;
}

struct Tally {
    int right = 0;
    int wrong = 0;
    int failed = 0;
    int gone = 0;
    // A call that did not find the session gone after one had.
    int backAfterGone = 0;

    void Add(Outcome outcome) {
        if (gone > 0 && outcome != Outcome::SessionGone) ++backAfterGone;
        switch (outcome) {
            case Outcome::Right: ++right; break;
            case Outcome::Wrong: ++wrong; break;
            case Outcome::Failed: ++failed; break;
            case Outcome::SessionGone: ++gone; break;
        }
    }
    int Calls() const { return right + wrong + failed + gone; }
};

class SessionLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        resource = "TCPIP0::127.0.0.1::" + std::to_string(instrument.Start()) + "::SOCKET";
        instrument.SetIdentity(Identity);
        ASSERT_EQ(VI_SUCCESS, qvstrovi_InitWithOptions(resource.data(), VI_TRUE, VI_FALSE, "", &vi));
        for (std::size_t i = 0; i < std::size(Levels); ++i) {
            ASSERT_EQ(VI_SUCCESS, qvstrovi_ConfigureVoltageLevel(vi, Channels[i], Levels[i]));
            ASSERT_EQ(VI_SUCCESS, qvstrovi_ConfigureOutputEnabled(vi, Channels[i], VI_TRUE));
        }
    }
    void TearDown() override {
        if (vi) {
            EXPECT_EQ(VI_SUCCESS, qvstrovi_close(vi));
        }
    }

    // "*IDN?" written and its reply read as raw bytes between the thread's lock and unlock.
    Outcome LockedIdentity() const {
        ViBoolean hasLock = VI_FALSE;
        if (const ViStatus status = qvstrovi_LockSession(vi, &hasLock)) return OutcomeOf(status, false);
        ViByte query[] = {'*', 'I', 'D', 'N', '?', '\n'};
        ViInt64 count = 0;
        ViStatus status = qvstrovi_viWrite(vi, sizeof query, query, &count);
        ViByte reply[256] = {};
        if (status == VI_SUCCESS) status = qvstrovi_viRead(vi, sizeof reply, reply, &count);
        const ViStatus unlocked = qvstrovi_UnlockSession(vi, &hasLock);
        if (status == VI_SUCCESS) status = unlocked;
        const std::string text(reinterpret_cast<const char*>(reply), status == VI_SUCCESS ? count : 0);
        return OutcomeOf(status, text == std::string(Identity) + "\n");
    }
    Outcome VoltageLevel(std::size_t channel) const {
        ViReal64 level = -1;
        const ViStatus status =
            qvstrovi_GetAttributeViReal64(vi, Channels[channel], IVIDCPWR_ATTR_VOLTAGE_LEVEL, &level);
        return OutcomeOf(status, level == Levels[channel]);
    }
    Outcome MeasuredVoltage(std::size_t channel) const {
        ViReal64 measured = -1;
        const ViStatus status = qvstrovi_Measure(vi, Channels[channel], MeasureVoltage, &measured);
        return OutcomeOf(status, measured == Levels[channel]);
    }
    // Voltage and current of every output; the outputs carry no load.
    Outcome MeasuredAll() const {
        ViReal64 values[8] = {};
        ViInt32 actual = 0;
        const ViStatus status = qvstrovi_MeasureAll2(vi, 8, values, &actual);
        const std::vector<ViReal64> expected{Levels[0], 0, Levels[1], 0, Levels[2], 0};
        return OutcomeOf(status, std::vector<ViReal64>(values, values + std::max<ViInt32>(actual, 0)) == expected);
    }

    // One thread per call, the first holding the lock for its exchange.
    std::vector<std::function<Outcome()>> Workers() const {
        return {
            [this] { return LockedIdentity(); },    [this] { return VoltageLevel(0); },
            [this] { return MeasuredVoltage(1); },  [this] { return MeasuredAll(); },
            [this] { return VoltageLevel(2); },     [this] { return MeasuredVoltage(0); },
            [this] { return VoltageLevel(1); },     [this] { return MeasuredVoltage(2); },
        };
    }
    // Each worker calls while meanwhile runs, until it returned or, with untilGone, until a call
    // found the session gone and one more call did too.
    std::vector<Tally> RunWorkers(bool untilGone, const std::function<void()>& meanwhile) {
        const std::vector<std::function<Outcome()>> workers = Workers();
        std::vector<Tally> tallies(workers.size());
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < workers.size(); ++i) {
            threads.emplace_back([&, i] {
                Tally& tally = tallies[i];
                while (untilGone ? tally.gone < 2 : !stop) tally.Add(workers[i]());
            });
        }
        meanwhile();
        stop = true;
        for (std::thread& thread : threads) thread.join();
        return tallies;
    }

    qvsim::SimulatedInstrument instrument{qvsim::InstrumentModel::VTX20_A3};
    std::string resource;
    ViSession vi = 0;
};

TEST_F(SessionLockTest, NoOtherThreadsCallRunsWhileTheLockIsHeld) {
    const std::vector<Tally> tallies = RunWorkers(false, [] { std::this_thread::sleep_for(1500ms); });
    Tally total;
    for (std::size_t i = 0; i < tallies.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(tallies[i].right, 0);
        total.right += tallies[i].right;
        total.wrong += tallies[i].wrong;
        total.failed += tallies[i].failed;
        total.gone += tallies[i].gone;
    }
    EXPECT_EQ(0, total.failed) << "of " << total.Calls() << " calls";
    EXPECT_EQ(0, total.wrong) << "of " << total.Calls() << " calls";
    EXPECT_EQ(0, total.gone);
}

// A call either ends before the close runs, with its right answer, or waits for the close and
// then finds the session gone, as does every later call.
TEST_F(SessionLockTest, CloseWhileOtherThreadsCallEndsTheirCallsCleanly) {
    const long sessionsBefore = IviCSessionLiveSessions();
    const std::vector<Tally> tallies = RunWorkers(true, [&] {
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(VI_SUCCESS, qvstrovi_close(vi));
    });
    vi = 0;
    for (std::size_t i = 0; i < tallies.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0, tallies[i].wrong);
        EXPECT_EQ(0, tallies[i].failed);
        EXPECT_EQ(2, tallies[i].gone);
        EXPECT_EQ(0, tallies[i].backAfterGone);
    }
    EXPECT_EQ(sessionsBefore - 1, IviCSessionLiveSessions());
    EXPECT_TRUE(instrument.WaitForDisconnect(5s));
}

// The holder's own calls, a nested lock and unlock among them, go on while another thread waits;
// the holder's close ends that wait, and the lock it held goes with the session.
TEST_F(SessionLockTest, HolderCallsGoOnAndItsCloseReleasesTheWaiters) {
    ViBoolean hasLock = VI_FALSE;
    ASSERT_EQ(VI_SUCCESS, qvstrovi_LockSession(vi, &hasLock));
    std::atomic<bool> done{false};
    std::atomic<ViStatus> waited{VI_SUCCESS};
    std::thread other([&] {
        ViReal64 level = -1;
        waited = qvstrovi_GetAttributeViReal64(vi, Channels[0], IVIDCPWR_ATTR_VOLTAGE_LEVEL, &level);
        done = true;
    });
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(done);
    EXPECT_EQ(Outcome::Right, LockedIdentity());
    EXPECT_EQ(Outcome::Right, VoltageLevel(1));
    EXPECT_EQ(Outcome::Right, MeasuredAll());
    EXPECT_FALSE(done);

    const long sessionsBefore = IviCSessionLiveSessions();
    EXPECT_EQ(VI_SUCCESS, qvstrovi_close(vi));
    other.join();
    EXPECT_EQ(InvalidSession, waited.load());
    EXPECT_EQ(InvalidSession, qvstrovi_UnlockSession(vi, &hasLock));
    EXPECT_EQ(InvalidSession, qvstrovi_LockSession(vi, nullptr));
    EXPECT_EQ(sessionsBefore - 1, IviCSessionLiveSessions());
    vi = 0;
}

}  // namespace
