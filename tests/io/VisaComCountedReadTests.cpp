// Counted reads over a socket with the termination character off, where nothing marks the end of
// a reply: a device read returns only at its count or at the timeout. A read of exactly what the
// instrument sent must return with it at once, so the buffer may ask the device for no byte beyond
// those the read still lacks. A query after the character is switched on again gets its own reply.
// The stand-in's log shows every device read and its count.
#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>
#include "VisaComSessionTest.h"

namespace {

// Printable bytes with line feeds among them: with the termination character off they are data.
std::string Reply(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = i % 61 == 60 ? '\n' : static_cast<char>('A' + i % 26);
    return bytes;
}

// Drops the instrument's connection unless disarmed in time, so that a read that waits for bytes
// the instrument never sends fails the test instead of hanging it.
class CConnectionWatchdog {
public:
    CConnectionWatchdog(qvsim::SimulatedInstrument& instrument, std::chrono::seconds patience)
        : m_thread([this, &instrument, patience] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_disarmed.wait_for(lock, patience, [this] { return m_done; })) {
                  m_fired = true;
                  instrument.DropConnection();
              }
          }) {}
    ~CConnectionWatchdog() { Disarm(); }

    // True when the watchdog had to drop the connection.
    bool Disarm() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_disarmed.notify_one();
        if (m_thread.joinable()) m_thread.join();
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_disarmed;
    bool m_done = false;
    bool m_fired = false;
    std::thread m_thread;
};

struct CountedReadCase {
    const char* name;
    std::size_t sent;
    long readBufferSize;
    std::vector<long> reads;
    long timeout;
    std::vector<std::string> deviceReads;
    friend void PrintTo(const CountedReadCase& c, std::ostream* os) { *os << c.name; }
};

class OpenSessionTest : public VisaComSessionTest {
protected:
    void SetUp() override {
        VisaComSessionTest::SetUp();
        if (!HasFatalFailure()) OpenAnswering("QUORVEL,VTX20-A2,SN0001,1.02");
    }

    // The device reads the stand-in logged, all of them or those before the first write.
    std::vector<std::string> DeviceReads(bool beforeWrite = false) const {
        std::vector<std::string> reads;
        for (const std::string& line : Log()) {
            if (beforeWrite && line.starts_with("Write")) break;
            if (line.starts_with("Read")) reads.push_back(line);
        }
        return reads;
    }
};

class CountedReadTest : public OpenSessionTest, public ::testing::WithParamInterface<CountedReadCase> {};

TEST_P(CountedReadTest, ReturnsWhatWasSentWithoutAskingForMore) {
    const CountedReadCase& c = GetParam();
    const std::string reply = Reply(c.sent);
    instrument.SetRawReply("DATA?", reply);
    ASSERT_EQ(S_OK, session.SetTerminationCharacterEnabled(false));
    if (c.readBufferSize != CInstrBuffer::DefaultCapacity) {
        ASSERT_EQ(S_OK, session.SetBufferSize(0, c.readBufferSize));
    }
    ASSERT_EQ(S_OK, session.SetTimeout(c.timeout));
    ASSERT_EQ(S_OK, session.WriteStringNoPoll("DATA?", true, -2));
    ASSERT_TRUE(instrument.WaitForMessages(1, std::chrono::milliseconds(2000)));
    ASSERT_EQ(S_OK, control.ClearLog());

    std::string received;
    CConnectionWatchdog watchdog(instrument, std::chrono::seconds(20));
    for (long count : c.reads) {
        std::vector<BYTE> bytes(static_cast<std::size_t>(count));
        long actual = -1;
        // The message goes on as far as anything can tell: more may follow.
        EXPECT_EQ(S_IO_CONTINUE, session.ReadNoPoll(bytes.data(), count, &actual, false, -2));
        received.append(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(actual));
    }
    EXPECT_FALSE(watchdog.Disarm()) << "a read waited for bytes that were never sent";
    EXPECT_EQ(reply.size(), received.size());
    EXPECT_TRUE(reply == received);
    EXPECT_EQ(c.deviceReads, DeviceReads());
}

INSTANTIATE_TEST_SUITE_P(
    Reads, CountedReadTest,
    ::testing::Values(
        CountedReadCase{"WholeBuffer", 4096, 4096, {4096}, 2000, {"Read 4096"}},
        CountedReadCase{"WholeSmallBuffer", 64, 64, {64}, 2000, {"Read 64"}},
        CountedReadCase{"WholeBufferInfiniteTimeout", 4096, 4096, {4096}, -1, {"Read 4096"}},
        CountedReadCase{"ShorterThanTheBuffer", 10, 4096, {10}, 2000, {"Read 10"}},
        CountedReadCase{"ShorterThanTheBufferInTwoReads", 10, 4096, {4, 6}, -1, {"Read 4", "Read 6"}},
        CountedReadCase{"SeveralBuffers", 10000, 4096, {10000}, 2000, {"Read 4096", "Read 4096", "Read 1808"}},
        CountedReadCase{"MultipleOfTheBufferInTwoReads", 128, 64, {100, 28}, -1,
                        {"Read 64", "Read 36", "Read 28"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A counted read with the termination character off takes a reply, whole or in part; the character
// is then switched on again and the next query must get its own reply at once. Where the read took
// the reply's line feed as data, nothing of that reply is left at the device, and a flush that
// waited there for a line feed would wait out the whole I/O timeout; where part of it is left, the
// flush must drop that part, or it answers the query.
struct SwitchedOnCase {
    const char* name;
    std::vector<long> reads;
    std::string taken;
    // The device reads of the query's flush, before its write.
    std::vector<std::string> flushReads;
    friend void PrintTo(const SwitchedOnCase& c, std::ostream* os) { *os << c.name; }
};

class SwitchedOnQueryTest : public OpenSessionTest, public ::testing::WithParamInterface<SwitchedOnCase> {};

TEST_P(SwitchedOnQueryTest, TheNextQueryGetsItsOwnReplyAtOnce) {
    const SwitchedOnCase& c = GetParam();
    instrument.SetReply("MEAS:VOLT? (@1)", "12.5");
    ASSERT_EQ(S_OK, session.SetTerminationCharacterEnabled(false));
    ASSERT_EQ(S_OK, session.WriteStringNoPoll("MEAS:VOLT? (@1)", true, -2));
    std::string received;
    for (long count : c.reads) {
        std::vector<BYTE> bytes(static_cast<std::size_t>(count));
        long actual = -1;
        EXPECT_EQ(S_IO_CONTINUE, session.ReadNoPoll(bytes.data(), count, &actual, false, -2));
        received.append(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(actual));
    }
    EXPECT_EQ(c.taken, received);

    instrument.SetReply("MEAS:VOLT? (@1)", "7.25");
    ASSERT_EQ(S_OK, session.SetTerminationCharacterEnabled(true));
    ASSERT_EQ(S_OK, control.ClearLog());
    double volts = 0;
    // A flush that waits at the device fails with the timeout error after the session's 2 s.
    EXPECT_EQ(S_OK, session.QueryfNoPoll("MEAS:VOLT? (@%d)\n", "%lf", 1, &volts));
    EXPECT_EQ(7.25, volts);
    EXPECT_EQ(c.flushReads, DeviceReads(true));
    EXPECT_EQ((std::vector<std::string>{"MEAS:VOLT? (@1)\n", "MEAS:VOLT? (@1)\n"}), instrument.Received());
}

INSTANTIATE_TEST_SUITE_P(
    Reads, SwitchedOnQueryTest,
    ::testing::Values(SwitchedOnCase{"WholeReply", {5}, "12.5\n", {}},
                      SwitchedOnCase{"WholeReplyAByteAtATime", {1, 1, 1, 1, 1}, "12.5\n", {}},
                      SwitchedOnCase{"WholeReplyItsLineFeedApart", {4, 1}, "12.5\n", {}},
                      SwitchedOnCase{"PartOfTheReply", {2}, "12", {"ReadString 1000"}},
                      SwitchedOnCase{"AllButTheLineFeed", {4}, "12.5", {"ReadString 1000"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
