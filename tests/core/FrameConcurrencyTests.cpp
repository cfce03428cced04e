// One driver tree called from several threads at once: each call sees its own call context (the
// interface its errors name), the trace records do not interleave, and a channel call running
// while Close detaches the channels keeps its driver alive and answers, or is refused, whole.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "ComBSTR.h"
#include "ComObject.h"
#include "ComPtr.h"
#include "CoreTestSupport.h"
#include "QuorvelStroviLib.h"
#include "TestDriver.h"
#include "TraceTestSupport.h"

namespace {

// HRESULTs the tests compare against: NotConnected for a call made without a live link to the
// driver's session, and NullPointer for a getter given a null out-parameter.
constexpr HRESULT NotConnected = static_cast<HRESULT>(0x8004701DL);
constexpr HRESULT NullPointer = static_cast<HRESULT>(0x80047058L);
// Calls per thread. More rounds give calls from different threads more chances to overlap inside
// the driver and the trace writer.
constexpr int Rounds = 200;

// Each thread's failures, told back to the test's thread.
struct ThreadResult {
    // Each thread writes only its own ThreadResult. The test's thread reads them only after every
    // join, so no lock is needed.
    int failures = 0;
    std::string first;
    void Fail(const std::string& what) {
        // Only the first failure's text is kept and later ones just raise the count. A loop that
        // breaks on every round then reports one reason, not 200.
        if (failures++ == 0) first = what;
    }
};

// Four threads each drive one channel while a fifth drives the driver's own interfaces. All share
// one driver and one trace file.
TEST(FrameConcurrencyTest, ChannelsAndTheDriverServeSeveralThreadsOneCallAtATime) {
    coretest::ComApartment apartment;
    coretest::TemporaryFolder folder;
    coretest::TestDriverObject driver;
    // The flags are set directly instead of calling Initialize, so the channel calls run in
    // simulation and need no instrument.
    driver->m_initialized = true;
    driver->m_simulate = true;
    // One channel per channel thread. Channel(t) below indexes these four in this order.
    driver->AttachChannels({"OutputChannel1", "OutputChannel2", "OutputChannel3", "OutputChannel4"});
    const std::string file = folder.File("threads.xml");
    // Every call from every thread is recorded in one file, which is parsed at the end to check
    // that no two records mixed.
    coretest::StartTraceInto(*driver->GetTraceWriter(), file);

    // Five slots: results[0..3] belong to the channel threads and results[4] to the driver-level
    // thread.
    std::vector<ThreadResult> results(5);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        atl::CComPtr<IIviDCPwrOutput> output;
        // The interface pointer is taken on the test's thread, before its thread starts, and is
        // captured by value into the lambda.
        ASSERT_EQ(S_OK, driver->Channel(t)->QueryInterface(IID_IIviDCPwrOutput, reinterpret_cast<void**>(&output)));
        threads.emplace_back([output, t, &result = results[t]] {
            // Each thread enters its own COM apartment before making any call.
            coretest::ComApartment threadApartment;
            for (int round = 0; round < Rounds; ++round) {
                // The value is unique per thread and round, so reading back another channel's
                // value or a stale one fails. For example, thread 2 in round 7 writes 2007.
                const double written = t * 1000 + round;
                double read = -1;
                if (output->put_VoltageLevel(written) != S_OK || output->get_VoltageLevel(&read) != S_OK ||
                    read != written)
                    result.Fail("value of channel " + std::to_string(t));
                // A null out-parameter makes the driver fail on purpose and set error information
                // on this thread. The next two checks then show that this error belongs to this
                // call and not to a call on another thread.
                if (output->get_VoltageLevel(nullptr) != NullPointer) result.Fail("null pointer result");
                if (!IsEqualGUID(IID_IIviDCPwrOutput, coretest::PeekErrorInterface()))
                    result.Fail("error information of another call's interface");
                if (coretest::TakeErrorDescription() !=
                    "QuorvelStrovi: Null pointer passed for method 'get_VoltageLevel', parameter 'val'.")
                    result.Fail("error text");
            }
        });
    }
    // These references are taken before the fifth thread starts. identity is used again after the
    // joins for the call that closes the trace.
    auto tracking = driver.Query<IQuorvelStroviOutputsTracking>();
    auto identity = driver.Query<IIviComponentIdentity>();
    threads.emplace_back([tracking, identity, &result = results[4]] {
        coretest::ComApartment threadApartment;
        for (int round = 0; round < Rounds; ++round) {
            LONG base = -1;
            // Only this thread writes the base channel, so the value read back must be this
            // round's value.
            if (tracking->put_BaseChannel(round) != S_OK || tracking->get_BaseChannel(&base) != S_OK || base != round)
                result.Fail("tracking value");
            if (identity->get_Description(nullptr) != NullPointer) result.Fail("null pointer result");
            if (!IsEqualGUID(IID_IIviComponentIdentity, coretest::PeekErrorInterface()))
                result.Fail("error information of another call's interface");
            // The description is taken but not compared; only the interface was checked above.
            coretest::TakeErrorDescription();
        }
    });
    // Joining every thread comes before reading any result, so all the threads' writes are
    // complete.
    for (std::thread& thread : threads) thread.join();
    for (const ThreadResult& result : results) EXPECT_EQ(0, result.failures) << result.first;

    CTraceWriter& writer = *driver->GetTraceWriter();
    // The writer closes the trace file after the next call. get_Vendor's record is therefore the
    // last one, and the file is ended before it is read.
    writer.SetCloseAfterCall();
    atl::CComBSTR vendor;
    EXPECT_EQ(S_OK, identity->get_Vendor(&vendor));
    // The channels give up their links to the driver before the object goes away.
    driver->DetachChannels();

    // Every record whole, at the first level, in one piece.
    std::istringstream lines(coretest::ReadFileText(file));
    std::string line;
    int records = 0, ends = 0, open = 0, misplaced = 0;
    while (std::getline(lines, line)) {
        // A record opens with a Method line at the first indent level. open counts records not yet
        // closed, so an opening while another is open means two records interleaved.
        if (line.rfind("\t<Method ", 0) == 0) {
            ++records;
            if (open++) ++misplaced;
        } else if (line == "\t</Method>\r") {
            ++ends;
            // A closing line with no open record, or with more than one open, is counted as
            // misplaced.
            if (open-- != 1) ++misplaced;
        } else if (line.rfind("\t\t<Parameter ", 0) == 0 || line.rfind("\t\t<HRESULT ", 0) == 0 ||
                   line.rfind("\t\t<Execution ", 0) == 0) {
            // Parameter, HRESULT and Execution lines belong only inside exactly one open record.
            if (open != 1) ++misplaced;
        } else if (line != "<?xml version=\"1.0\"?>\r" && line != "<TraceRecords>\r" && line != "</TraceRecords>\r") {
            ++misplaced;
        }
    }
    // Two records per round in each of the five threads, plus one for get_Vendor: 4 × 200 × 2 +
    // 200 × 2 + 1 = 2001.
    EXPECT_EQ(4 * Rounds * 2 + Rounds * 2 + 1, records);
    EXPECT_EQ(records, ends);
    EXPECT_EQ(0, misplaced);
}

TEST(FrameConcurrencyTest, ACallRunningWhileCloseDetachesTheChannelKeepsItsDriver) {
    coretest::ComApartment apartment;
    atl::CComObject<coretest::TestDriver>* object = nullptr;
    // The driver is created directly, so `driver` below is its only reference and can be dropped
    // while channel calls are still running.
    ASSERT_EQ(S_OK, atl::CComObject<coretest::TestDriver>::CreateInstance(&object));
    atl::CComPtr<IUnknown> driver(object->GetUnknown());
    object->m_initialized = true;
    object->m_simulate = true;
    object->AttachChannels({"OutputChannel1", "OutputChannel2"});
    // The channel pointers are the only things that outlive the driver reference. They keep the
    // channels reachable after the driver is released.
    std::vector<atl::CComPtr<IQuorvelStroviOutputChannel>> channels(2);
    for (std::size_t i = 0; i < 2; ++i)
        ASSERT_EQ(S_OK, object->Channel(i)->QueryInterface(IID_IQuorvelStroviOutputChannel,
                                                           reinterpret_cast<void**>(&channels[i])));

    // Set only after DetachChannels has returned. A thread that read true before a call must see
    // that call refused.
    std::atomic<bool> detached{false};
    // The test's thread waits on this until both threads are inside their apartments and about to
    // call.
    std::atomic<int> started{0};
    std::vector<ThreadResult> results(2);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < 2; ++i) {
        threads.emplace_back([channel = channels[i], &detached, &started, &result = results[i]] {
            coretest::ComApartment threadApartment;
            ++started;
            int refused = 0;
            // Each thread keeps calling until 50 refusals. It therefore runs across the detach and
            // stops only once refusals keep coming.
            while (refused < 50) {
                // detached is read before the calls. A call started while it was still false may
                // answer, but one started after it became true may not.
                const bool after = detached;
                double delay = -1;
                const HRESULT put = channel->put_OnDelay(0.5);
                const HRESULT get = channel->get_OnDelay(&delay);
                // A refused get must leave its out-parameter at -1.
                if (get == NotConnected) {
                    ++refused;
                    if (delay != -1) result.Fail("a refused call touched its output");
                } else if (get != S_OK || (put == S_OK && delay != 0.5)) {
                    result.Fail("a call answered in part");
                } else if (after) {
                    result.Fail("a detached channel answered");
                }
            }
        });
    }
    while (started < 2) std::this_thread::yield();
    ::Sleep(20);
    {
        // What Close does, under the driver's lock: the channels lose their links to the driver.
        object->Lock();
        object->DetachChannels();
        object->Unlock();
    }
    detached = true;
    driver.Release();  // the last reference: the driver goes once no call holds it
    for (std::thread& thread : threads) thread.join();
    for (const ThreadResult& result : results) EXPECT_EQ(0, result.failures) << result.first;
    double delay = -1;
    // Once the threads are done, a kept channel still refuses and sets the not-connected error
    // text.
    EXPECT_EQ(NotConnected, channels[0]->get_OnDelay(&delay));
    EXPECT_EQ("QuorvelStrovi: A connection to the instrument has not been established.",
              coretest::TakeErrorDescription());
}

}  // namespace
