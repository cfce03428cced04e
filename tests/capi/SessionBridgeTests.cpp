// The bridge from a C session to its driver: the thread's COM apartment, the lookup through the
// global interface table with the session's lock held as long as the driver, the temporary driver
// of session 0, and the per-thread value that remembers a join.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include "CApiTestSupport.h"
#include "ComPtr.h"
#include "IviCSessionControl.h"
#include "QuorvelStroviLib.h"
#include "TestDriver.h"
#include "capi/ComApartment.h"
#include "capi/SessionBridge.h"
#include "capi/ThreadLocal.h"

namespace {

using namespace std::chrono_literals;
using capitest::ErrorOf;
using capitest::RunOnNewThread;
using capitest::TestSession;

constexpr ViStatus S(unsigned long code) { return static_cast<ViStatus>(code); }
constexpr ViStatus InvalidSession = S(0xBFFA1190);

// Whether a new CoInitializeEx of the multithreaded apartment on this thread is its first one.
bool ThreadHasNoComCount() {
    const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(hr)) ::CoUninitialize();
    return hr == S_OK;
}

TEST(EnsureComInitializedTest, ThreadWithoutApartmentJoinsTheMultithreadedOneAndStays) {
    RunOnNewThread([] {
        EXPECT_EQ(S_OK, EnsureComInitialized());
        EXPECT_EQ(S_OK, EnsureComInitialized());
        APTTYPE type = APTTYPE_STA;
        APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
        ASSERT_EQ(S_OK, ::CoGetApartmentType(&type, &qualifier));
        EXPECT_EQ(APTTYPE_MTA, type);
        // The library's own join holds one count that it never gives back.
        EXPECT_FALSE(ThreadHasNoComCount());
    });
}

TEST(EnsureComInitializedTest, SingleThreadedCallerKeepsItsApartment) {
    RunOnNewThread([] {
        ASSERT_EQ(S_OK, ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        EXPECT_EQ(S_OK, EnsureComInitialized());
        EXPECT_EQ(S_OK, EnsureComInitialized());
        APTTYPE type = APTTYPE_MTA;
        APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
        ASSERT_EQ(S_OK, ::CoGetApartmentType(&type, &qualifier));
        EXPECT_TRUE(type == APTTYPE_STA || type == APTTYPE_MAINSTA);
        ::CoUninitialize();
    });
}

TEST(EnsureComInitializedTest, MultithreadedCallerIsNetUnchanged) {
    RunOnNewThread([] {
        ASSERT_EQ(S_OK, ::CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        EXPECT_EQ(S_OK, EnsureComInitialized());
        EXPECT_EQ(S_OK, EnsureComInitialized());
        ::CoUninitialize();
        EXPECT_TRUE(ThreadHasNoComCount());
    });
}

TEST(ThreadLocalTest, ValuesArePerThreadAndStartEmpty) {
    CThreadLocal<bool> flag;
    ASSERT_TRUE(flag.IsAllocated());
    EXPECT_FALSE(flag.Get());
    EXPECT_TRUE(flag.Set(true));
    bool seen = true;
    RunOnNewThread([&] { seen = flag.Get(); });
    EXPECT_FALSE(seen);
    EXPECT_TRUE(flag.Get());
}

class SessionBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, EnsureComInitialized());
        IviSession_ClearError(0);
    }
    coretest::TestDriverObject driver;
};

TEST_F(SessionBridgeTest, SessionGivesItsDriver) {
    TestSession session(driver.Unknown());
    {
        CSessionDriver found;
        ASSERT_EQ(VI_SUCCESS, GetDriverFromSession(session.Handle(), found));
        EXPECT_EQ(driver.Unknown(), found.Get());
    }
    // From another thread too, which joins an apartment on the way.
    RunOnNewThread([&] {
        CSessionDriver other;
        ASSERT_EQ(VI_SUCCESS, GetDriverFromSession(session.Handle(), other));
        atl::CComPtr<IIviDriverIdentity> identity;
        EXPECT_EQ(S_OK, other.QueryInterface(&identity));
    });
}

TEST_F(SessionBridgeTest, ZeroUnknownAndDisposedSessionsGiveTheLibrarysStatusAndRecordNothing) {
    ViSession disposed = 0;
    {
        TestSession session(driver.Unknown());
        disposed = session.Handle();
    }
    IviSession_SetError(0, -3, "kept");
    for (const ViSession vi : {ViSession{0}, disposed, disposed + 1000}) {
        CSessionDriver found;
        EXPECT_EQ(InvalidSession, GetDriverFromSession(vi, found)) << vi;
        EXPECT_EQ(nullptr, found.Get());
    }
    const capitest::SessionError error = ErrorOf(0);
    EXPECT_EQ(-3, error.code);
    EXPECT_EQ("kept", error.text);
}

TEST_F(SessionBridgeTest, CookieThatTheTableDoesNotHold) {
    ViSession vi = 0;
    ASSERT_EQ(VI_SUCCESS, IviSession_New(&vi));
    ASSERT_EQ(VI_SUCCESS, IviSession_SetDataPtr(vi, reinterpret_cast<ViAddr>(std::uintptr_t{0x7FFF1234})));
    CSessionDriver found;
    EXPECT_EQ(S(0xBFFA0000), GetDriverFromSession(vi, found));
    const capitest::SessionError error = ErrorOf(vi);
    EXPECT_EQ(S(0xBFFA0000), error.code);
    EXPECT_EQ("Could not retrieve pointer to IVI-COM driver from global interface table.", error.text);
    IviSession_Dispose(vi);
}

// Runs release while another thread waits at most 300 ms for the session's lock (and gives it
// back once it has it); true when that thread had the lock before release ran.
bool OtherThreadLockedBefore(ViSession vi, const std::function<void()>& release) {
    std::atomic<bool> locked{false};
    std::thread other([&] {
        if (IviSession_Lock(vi, nullptr) != VI_SUCCESS) return;
        locked = true;
        IviSession_Unlock(vi, nullptr);
    });
    for (int waited = 0; waited < 30 && !locked; ++waited) std::this_thread::sleep_for(10ms);
    const bool before = locked;
    release();
    other.join();
    return before;
}

// The lock is taken before the lookup and held with the driver, the holder's own lookups going on,
// until the driver is released.
TEST_F(SessionBridgeTest, DriverIsHeldWithTheSessionsLock) {
    TestSession session(driver.Unknown());
    CSessionDriver found;
    ASSERT_EQ(VI_SUCCESS, GetDriverFromSession(session.Handle(), found));
    {
        CSessionDriver nested;
        EXPECT_EQ(VI_SUCCESS, GetDriverFromSession(session.Handle(), nested));
        EXPECT_EQ(found.Get(), nested.Get());
    }
    EXPECT_FALSE(OtherThreadLockedBefore(session.Handle(), [&] { found.Release(); }));
    EXPECT_EQ(nullptr, found.Get());
    EXPECT_TRUE(OtherThreadLockedBefore(session.Handle(), [] {}));
}

// A failed lookup holds nothing, also what the object held before it.
TEST_F(SessionBridgeTest, FailedLookupHoldsNoLock) {
    TestSession session(driver.Unknown());
    CSessionDriver found;
    ASSERT_EQ(VI_SUCCESS, GetDriverFromSession(session.Handle(), found));
    ASSERT_EQ(VI_SUCCESS, IviCSessionFailNextCall("IviSession_GetDataPtr", -5));
    EXPECT_EQ(-5, GetDriverFromSession(session.Handle(), found));
    EXPECT_EQ(nullptr, found.Get());
    EXPECT_TRUE(OtherThreadLockedBefore(session.Handle(), [] {}));
    ViSession bad = 0;
    ASSERT_EQ(VI_SUCCESS, IviSession_New(&bad));
    IviSession_SetDataPtr(bad, reinterpret_cast<ViAddr>(std::uintptr_t{0x7FFF1234}));
    EXPECT_EQ(S(0xBFFA0000), GetDriverFromSession(bad, found));
    EXPECT_TRUE(OtherThreadLockedBefore(bad, [] {}));
    IviSession_Dispose(bad);
}

// A lock that the session library refuses fails the lookup with its status, nothing recorded, and
// gives up no level that the caller took itself.
TEST_F(SessionBridgeTest, RefusedLockFailsTheLookupAndKeepsTheCallersLock) {
    TestSession session(driver.Unknown());
    ViBoolean has = VI_FALSE;
    ASSERT_EQ(VI_SUCCESS, IviSession_Lock(session.Handle(), &has));
    ASSERT_EQ(VI_SUCCESS, IviCSessionFailNextCall("IviSession_Lock", -6));
    IviSession_ClearError(session.Handle());
    CSessionDriver found;
    EXPECT_EQ(-6, GetDriverFromSession(session.Handle(), found));
    EXPECT_EQ(nullptr, found.Get());
    EXPECT_EQ(0, ErrorOf(session.Handle()).code);
    EXPECT_FALSE(OtherThreadLockedBefore(session.Handle(),
                                         [&] { EXPECT_EQ(VI_SUCCESS, IviSession_Unlock(session.Handle(), &has)); }));
}

TEST_F(SessionBridgeTest, SessionZeroGivesATemporaryDriver) {
    CSessionDriver first, second;
    ASSERT_EQ(VI_SUCCESS, GetDriverOrTemporary(0, first));
    ASSERT_EQ(VI_SUCCESS, GetDriverOrTemporary(0, second));
    EXPECT_NE(first.Get(), second.Get());
    atl::CComPtr<IIviDriverIdentity> identity;
    ASSERT_EQ(S_OK, first.QueryInterface(&identity));
    LONG major = 0;
    EXPECT_EQ(S_OK, identity->get_SpecificationMajorVersion(&major));
    EXPECT_GT(major, 0);
    TestSession session(driver.Unknown());
    CSessionDriver found;
    ASSERT_EQ(VI_SUCCESS, GetDriverOrTemporary(session.Handle(), found));
    EXPECT_EQ(driver.Unknown(), found.Get());
}

}  // namespace
