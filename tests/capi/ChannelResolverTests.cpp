// Channel selectors resolved to the output channels of a session's driver, against a driver whose
// outputs collection hands out its attached channels by name.
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "CApiTestSupport.h"
#include "ComBSTR.h"
#include "ComPtr.h"
#include "FakeDriver.h"
#include "capi/ChannelResolver.h"
#include "capi/ComApartment.h"
#include "core/RepCap.h"

namespace {

using capitest::ErrorOf;
using capitest::TestSession;

// Casts an unsigned hex literal to the signed ViStatus so that it compares directly with returned
// statuses.
constexpr ViStatus S(unsigned long code) { return static_cast<ViStatus>(code); }

class ChannelResolverTest : public ::testing::Test {
protected:
    // TestSession registers the driver through COM, so the test thread needs an apartment before
    // Attach runs.
    void SetUp() override { ASSERT_EQ(S_OK, EnsureComInitialized()); }
    // The session is reset before the fake driver whose cookie it holds, which reverses the order
    // Attach creates them in.
    void TearDown() override {
        session.reset();
        driver.reset();
    }
    // Each call creates a new fake driver with the given channel names and opens a session on it.
    void Attach(std::vector<std::string> names) {
        driver = std::make_unique<capitest::FakeDriverObject>(names);
        session = std::make_unique<TestSession>(driver->Unknown());
    }
    ViSession Session() const { return session->Handle(); }

    // The indexes of the channels in the list, in order; -1 for an interface of no channel.
    template <class Interface>
    std::vector<int> IndexesOf(const ChannelList<Interface>& channels) {
        std::vector<int> indexes;
        for (const auto& item : channels) {
            // IUnknown identities are compared because the same channel reached through
            // IIviDCPwrOutput or IQuorvelStroviOutputChannel gives a different pointer, while its
            // IUnknown is the same for the whole object.
            atl::CComPtr<IUnknown> identity;
            item.QueryInterface(&identity);
            int found = -1;
            // Walks the driver's channels until Channel returns null, so an item that matches none
            // keeps -1. For "OutputChannel2,OutputChannel1", the second item matches index 0.
            for (std::size_t index = 0; CRepCap* channel = (*driver)->Channel(index); ++index) {
                atl::CComPtr<IUnknown> candidate;
                channel->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&candidate));
                if (candidate.Get() == identity.Get()) found = static_cast<int>(index);
            }
            indexes.push_back(found);
        }
        return indexes;
    }

    std::unique_ptr<capitest::FakeDriverObject> driver;
    std::unique_ptr<TestSession> session;
};

TEST_F(ChannelResolverTest, SelectorsResolveToChannelsInPathOrder) {
    Attach({"OutputChannel1", "OutputChannel2", "OutputChannel3", "OutputChannel4"});
    // Each case gives a selector, whether it may name many channels, and the expected indexes in
    // the order named. Names match regardless of case, OutputChannel2:x still resolves to index 1,
    // brackets and lists pass even with many false, and blanks or [] name nothing.
    const struct {
        const char* selector;
        bool many;
        std::vector<int> indexes;
    } cases[] = {
        {"OutputChannel2", false, {1}},
        {"outputchannel4", false, {3}},
        {"OutputChannel1-OutputChannel3", true, {0, 1, 2}},
        {"OutputChannel2,OutputChannel1", false, {1, 0}},
        {"[OutputChannel3,OutputChannel4]", false, {2, 3}},
        {"OutputChannel2:x", false, {1}},
        {"  ", false, {}},
        {"[]", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selector);
        CSessionDriver found;
        ChannelList<IQuorvelStroviOutputChannel> channels;
        // Both resolvers take the same selector and must find the same channels.
        EXPECT_EQ(VI_SUCCESS, ResolveChannels(Session(), c.selector, c.many, found, channels));
        EXPECT_EQ(c.indexes, IndexesOf(channels));
        ChannelList<IIviDCPwrOutput> outputs;
        EXPECT_EQ(VI_SUCCESS, ResolveDCPwrOutputs(Session(), c.selector, c.many, found, outputs));
        EXPECT_EQ(c.indexes, IndexesOf(outputs));
    }
}

TEST_F(ChannelResolverTest, UnknownNameStopsWithTheDriversError) {
    Attach({"OutputChannel1", "OutputChannel2"});
    CSessionDriver found;
    ChannelList<IIviDCPwrOutput> outputs;
    // Resolution stops at Nowhere. OutputChannel1 has already been resolved and stays in the list,
    // and get_Item is called only twice, never for OutputChannel2.
    EXPECT_EQ(S(0xBFFA0067),
              ResolveDCPwrOutputs(Session(), "OutputChannel1,Nowhere,OutputChannel2", true, found, outputs));
    EXPECT_EQ(std::vector<int>{0}, IndexesOf(outputs));  // the caller releases them and acts on none
    const capitest::SessionError error = ErrorOf(Session());
    EXPECT_EQ(S(0xBFFA0067), error.code);
    EXPECT_EQ(0u, error.text.find("QuorvelStrovi: Unknown physical repeated capability selector."));
    EXPECT_EQ(2, (*driver)->itemCalls);
}

TEST_F(ChannelResolverTest, EmptySelectorIsTheDriversToDecide) {
    Attach({"OutputChannel1"});
    CSessionDriver found;
    ChannelList<IQuorvelStroviOutputChannel> channels;
    // A null selector is not refused. With one channel attached, it resolves to index 0.
    EXPECT_EQ(VI_SUCCESS, ResolveChannels(Session(), nullptr, false, found, channels));
    EXPECT_EQ(std::vector<int>{0}, IndexesOf(channels));
}

TEST_F(ChannelResolverTest, SelectorErrorsComeBeforeAnyLookup) {
    Attach({"OutputChannel1", "OutputChannel2"});
    CSessionDriver found;
    ChannelList<IQuorvelStroviOutputChannel> channels;
    // A range where only one channel may be named is refused with the badly-formed-selector
    // status. Neither this nor the colon list below calls get_Item or sets found.
    EXPECT_EQ(S(0xBFFA0066), ResolveChannels(Session(), "OutputChannel1-OutputChannel2", false, found, channels));
    EXPECT_EQ(S(0xBFFA0063), ResolveChannels(Session(), "a:b,c", true, found, channels));
    EXPECT_TRUE(channels.empty());
    EXPECT_EQ(nullptr, found.Get());
    EXPECT_EQ(0, (*driver)->itemCalls);
    // A selector of blanks only names nothing and needs no session.
    EXPECT_EQ(VI_SUCCESS, ResolveChannels(0, "   ", true, found, channels));
    // Handle 0 suffices for blanks, but a real name needs a session to reach a driver, and fails
    // with nothing resolved.
    EXPECT_EQ(S(0xBFFA1190), ResolveChannels(0, "OutputChannel1", true, found, channels));
    EXPECT_TRUE(channels.empty());
    EXPECT_EQ(nullptr, found.Get());
}

// A driver that was never initialised refuses its outputs collection, and C hears why.
TEST_F(ChannelResolverTest, UninitialisedDriverRefusesItsOutputsCollection) {
    atl::CComPtr<IUnknown> plain;
    // Created straight from its class, this driver skips the m_initialized step that
    // FakeDriverObject performs.
    ASSERT_EQ(S_OK, ::CoCreateInstance(CLSID_QuorvelStrovi, nullptr, CLSCTX_ALL, IID_IUnknown,
                                       reinterpret_cast<void**>(&plain)));
    TestSession plainSession(plain);
    CSessionDriver found;
    ChannelList<IIviDCPwrOutput> outputs;
    // The collection's refusal reaches the caller as a status, and no outputs are left to act on.
    EXPECT_EQ(S(0xBFFA001D), ResolveDCPwrOutputs(plainSession.Handle(), "OutputChannel1", false, found, outputs));
    EXPECT_TRUE(outputs.empty());
}

}  // namespace
