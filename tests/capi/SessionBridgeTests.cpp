// The bridge from a C session to its driver: the thread's COM apartment, the lookup through the
// global interface table with the session's lock, the temporary driver of session 0, and the
// per-thread value that remembers a join.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <atomic>
#include <cstdint>
#include "CApiTestSupport.h"
#include "ComPtr.h"
#include "IviCSessionControl.h"
#include "QuorvelStroviLib.h"
#include "TestDriver.h"
#include "capi/ComApartment.h"
#include "capi/SessionBridge.h"
#include "capi/ThreadLocal.h"

namespace {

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
    atl::CComPtr<IUnknown> found;
    ASSERT_EQ(VI_SUCCESS, GetDriverFromSession(session.Handle(), found));
    EXPECT_EQ(driver.Unknown(), found.Get());
    // From another thread too, which joins an apartment on the way.
    RunOnNewThread([&] {
        atl::CComPtr<IUnknown> other;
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
        atl::CComPtr<IUnknown> found;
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
    atl::CComPtr<IUnknown> found;
    EXPECT_EQ(S(0xBFFA0000), GetDriverFromSession(vi, found));
    const capitest::SessionError error = ErrorOf(vi);
    EXPECT_EQ(S(0xBFFA0000), error.code);
    EXPECT_EQ("Could not retrieve pointer to IVI-COM driver from global interface table.", error.text);
    IviSession_Dispose(vi);
}

// Whether another thread can take and give back the session's lock within a second.
bool OtherThreadCanLock(ViSession vi) {
    std::atomic<bool> locked{false};
    HANDLE thread = ::CreateThread(
        nullptr, 0,
        [](void* argument) -> DWORD {
            auto* pair = static_cast<std::pair<ViSession, std::atomic<bool>*>*>(argument);
            if (IviSession_Lock(pair->first, nullptr) == VI_SUCCESS) {
                *pair->second = true;
                IviSession_Unlock(pair->first, nullptr);
            }
            delete pair;
            return 0;
        },
        new std::pair<ViSession, std::atomic<bool>*>(vi, &locked), 0, nullptr);
    const bool ended = ::WaitForSingleObject(thread, 1000) == WAIT_OBJECT_0;
    if (!ended) IviSession_Unlock(vi, nullptr);  // lets the thread end before the test goes on
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
    return ended && locked;
}

TEST_F(SessionBridgeTest, LockIsReleasedOnEveryPath) {
    TestSession session(driver.Unknown());
    atl::CComPtr<IUnknown> found;
    ASSERT_EQ(VI_SUCCESS, GetDriverFromSession(session.Handle(), found));
    EXPECT_TRUE(OtherThreadCanLock(session.Handle()));
    ASSERT_EQ(VI_SUCCESS, IviCSessionFailNextCall("IviSession_GetDataPtr", -5));
    EXPECT_EQ(-5, GetDriverFromSession(session.Handle(), found));
    EXPECT_TRUE(OtherThreadCanLock(session.Handle()));
    ViSession bad = 0;
    ASSERT_EQ(VI_SUCCESS, IviSession_New(&bad));
    IviSession_SetDataPtr(bad, reinterpret_cast<ViAddr>(std::uintptr_t{0x7FFF1234}));
    EXPECT_EQ(S(0xBFFA0000), GetDriverFromSession(bad, found));
    EXPECT_TRUE(OtherThreadCanLock(bad));
    IviSession_Dispose(bad);
}

// A lookup whose lock fails must not give up the level that the caller took itself.
TEST_F(SessionBridgeTest, FailedLockDoesNotReleaseTheCallersLock) {
    TestSession session(driver.Unknown());
    ViBoolean has = VI_FALSE;
    ASSERT_EQ(VI_SUCCESS, IviSession_Lock(session.Handle(), &has));
    ASSERT_EQ(VI_SUCCESS, IviCSessionFailNextCall("IviSession_Lock", -6));
    atl::CComPtr<IUnknown> found;
    EXPECT_EQ(VI_SUCCESS, GetDriverFromSession(session.Handle(), found));
    std::atomic<bool> taken{false};
    HANDLE thread = ::CreateThread(
        nullptr, 0,
        [](void* argument) -> DWORD {
            auto* state = static_cast<std::pair<ViSession, std::atomic<bool>*>*>(argument);
            IviSession_Lock(state->first, nullptr);
            *state->second = true;
            IviSession_Unlock(state->first, nullptr);
            delete state;
            return 0;
        },
        new std::pair<ViSession, std::atomic<bool>*>(session.Handle(), &taken), 0, nullptr);
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), ::WaitForSingleObject(thread, 300));
    EXPECT_FALSE(taken);
    EXPECT_EQ(VI_SUCCESS, IviSession_Unlock(session.Handle(), &has));
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
    EXPECT_TRUE(taken);
}

TEST_F(SessionBridgeTest, SessionZeroGivesATemporaryDriver) {
    atl::CComPtr<IUnknown> first, second;
    ASSERT_EQ(VI_SUCCESS, GetDriverOrTemporary(0, first));
    ASSERT_EQ(VI_SUCCESS, GetDriverOrTemporary(0, second));
    EXPECT_NE(first.Get(), second.Get());
    atl::CComPtr<IIviDriverIdentity> identity;
    ASSERT_EQ(S_OK, first.QueryInterface(&identity));
    LONG major = 0;
    EXPECT_EQ(S_OK, identity->get_SpecificationMajorVersion(&major));
    EXPECT_GT(major, 0);
    TestSession session(driver.Unknown());
    atl::CComPtr<IUnknown> found;
    ASSERT_EQ(VI_SUCCESS, GetDriverOrTemporary(session.Handle(), found));
    EXPECT_EQ(driver.Unknown(), found.Get());
}

}  // namespace
