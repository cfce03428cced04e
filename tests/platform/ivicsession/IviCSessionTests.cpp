// The IVI C session library stand-in: handles, data pointers, the per-thread lock, last errors
// (per thread for handle 0) and the test controls.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <string>
#include <thread>
#include "IviCSession.h"
#include "IviCSessionControl.h"

namespace {

// Status that Dispose, the data pointer calls and the lock calls return for handle 0, a disposed
// handle or one never issued; GetError returns it for an unknown handle.
constexpr ViStatus InvalidSession = IVICSESSION_ERROR_INVALID_SESSION;

// A session for the scope of a test.
class SessionScope {
public:
    // A failed New is recorded without ending the test and leaves vi at 0; the destructor ignores
    // Dispose's status.
    SessionScope() { EXPECT_EQ(VI_SUCCESS, IviSession_New(&vi)); }
    ~SessionScope() { IviSession_Dispose(vi); }
    ViSession vi = 0;
};

// Reads the last error through a 256-byte buffer pre-filled with "unchanged", so a call that
// writes no text shows in the result; the code goes to a scratch status when the caller wants
// none. Expecting VI_SUCCESS relies on the text fitting, because GetError returns the needed size
// when the buffer is too small.
std::string ErrorText(ViSession vi, ViStatus* code = nullptr) {
    char text[256] = "unchanged";
    ViStatus ignored = 0;
    EXPECT_EQ(VI_SUCCESS, IviSession_GetError(vi, sizeof text, code ? code : &ignored, text));
    return text;
}

// The live count rises by one on New and falls back on Dispose, and a handle made after a dispose
// differs from the disposed one.
TEST(IviCSessionTest, HandlesAreNeverReusedAndStaleOnesAreInvalid) {
    const long live = IviCSessionLiveSessions();
    ViSession first = 0;
    ASSERT_EQ(VI_SUCCESS, IviSession_New(&first));
    EXPECT_NE(0u, first);
    EXPECT_EQ(live + 1, IviCSessionLiveSessions());
    ASSERT_EQ(VI_SUCCESS, IviSession_Dispose(first));
    EXPECT_EQ(live, IviCSessionLiveSessions());
    ViSession second = 0;
    ASSERT_EQ(VI_SUCCESS, IviSession_New(&second));
    EXPECT_NE(first, second);
    ViAddr data = nullptr;
    // Handle 0, the disposed first handle and a handle never issued are each refused by all five
    // calls, Lock and Unlock even with no flag pointer.
    for (const ViSession vi : {ViSession{0}, first, second + 1000}) {
        EXPECT_EQ(InvalidSession, IviSession_Dispose(vi));
        EXPECT_EQ(InvalidSession, IviSession_SetDataPtr(vi, &data));
        EXPECT_EQ(InvalidSession, IviSession_GetDataPtr(vi, &data));
        EXPECT_EQ(InvalidSession, IviSession_Lock(vi, nullptr));
        EXPECT_EQ(InvalidSession, IviSession_Unlock(vi, nullptr));
    }
    EXPECT_EQ(VI_SUCCESS, IviSession_Dispose(second));
    // A null output pointer gives this status, which differs from InvalidSession.
    EXPECT_EQ(static_cast<ViStatus>(0xBFFA0058UL), IviSession_New(nullptr));
}

TEST(IviCSessionTest, DataPointerIsKeptPerSession) {
    SessionScope a, b;
    int x = 0, y = 0;
    ASSERT_EQ(VI_SUCCESS, IviSession_SetDataPtr(a.vi, &x));
    ASSERT_EQ(VI_SUCCESS, IviSession_SetDataPtr(b.vi, &y));
    ViAddr data = nullptr;
    // Each session keeps its own address: setting b's after a's leaves a's in place.
    ASSERT_EQ(VI_SUCCESS, IviSession_GetDataPtr(a.vi, &data));
    EXPECT_EQ(&x, data);
    ASSERT_EQ(VI_SUCCESS, IviSession_GetDataPtr(b.vi, &data));
    EXPECT_EQ(&y, data);
}

TEST(IviCSessionTest, ErrorsReplaceAndCopyUnderTheBufferRule) {
    SessionScope s;
    ViStatus code = 1;
    // A new session has no error: empty text and code 0, which overwrites the 1 set above.
    EXPECT_EQ("", ErrorText(s.vi, &code));
    EXPECT_EQ(0, code);
    ASSERT_EQ(VI_SUCCESS, IviSession_SetError(s.vi, -5, "first"));
    // A second SetError replaces the first outright, code and text.
    ASSERT_EQ(VI_SUCCESS, IviSession_SetError(s.vi, -6, "sixsix"));
    EXPECT_EQ("sixsix", ErrorText(s.vi, &code));
    EXPECT_EQ(-6, code);
    char buffer[8] = "xxxxxxx";
    // "sixsix" needs 7 bytes with its terminator; with size 0 GetError returns those 7 and leaves
    // the buffer untouched.
    EXPECT_EQ(7, IviSession_GetError(s.vi, 0, &code, buffer));
    EXPECT_STREQ("xxxxxxx", buffer);
    // Size 4 copies the first three characters and a terminator and still returns the needed 7.
    EXPECT_EQ(7, IviSession_GetError(s.vi, 4, &code, buffer));
    EXPECT_STREQ("six", buffer);
    // A null buffer is accepted and the call only reports the needed size.
    EXPECT_EQ(7, IviSession_GetError(s.vi, 5, &code, nullptr));
    // Size -1 copies the whole text and returns 0; the 8-byte buffer here holds the 7 bytes.
    EXPECT_EQ(0, IviSession_GetError(s.vi, -1, &code, buffer));
    EXPECT_STREQ("sixsix", buffer);
    // A null text stores empty text but keeps the code.
    ASSERT_EQ(VI_SUCCESS, IviSession_SetError(s.vi, -7, nullptr));
    EXPECT_EQ("", ErrorText(s.vi, &code));
    EXPECT_EQ(-7, code);
    // ClearError resets the code to 0 as well as the text.
    ASSERT_EQ(VI_SUCCESS, IviSession_ClearError(s.vi));
    EXPECT_EQ("", ErrorText(s.vi, &code));
    EXPECT_EQ(0, code);
    EXPECT_EQ(InvalidSession, IviSession_GetError(s.vi + 1000, 8, &code, buffer));
}

// A worker thread sees neither the main thread's "main" error nor its code, and the error the
// worker sets does not reach the main thread.
TEST(IviCSessionTest, ErrorsOfHandleZeroBelongToTheThread) {
    ASSERT_EQ(VI_SUCCESS, IviSession_SetError(0, -1, "main"));
    std::string other;
    ViStatus otherCode = 1;
    std::thread([&] {
        other = ErrorText(0, &otherCode);
        IviSession_SetError(0, -2, "worker");
    }).join();
    EXPECT_EQ("", other);
    EXPECT_EQ(0, otherCode);
    ViStatus code = 0;
    EXPECT_EQ("main", ErrorText(0, &code));
    EXPECT_EQ(-1, code);
    EXPECT_EQ(VI_SUCCESS, IviSession_ClearError(0));
    EXPECT_EQ("", ErrorText(0));
}

TEST(IviCSessionTest, LockIsRecursivePerThreadAndHonoursTheCallersFlag) {
    SessionScope s;
    ASSERT_EQ(VI_SUCCESS, IviSession_Lock(s.vi, nullptr));
    ASSERT_EQ(VI_SUCCESS, IviSession_Lock(s.vi, nullptr));
    // With a flag, Lock takes a level only when the flag is VI_FALSE and then sets it, and Unlock
    // releases only when it is VI_TRUE and then clears it; after these four calls the two levels
    // taken above remain held.
    ViBoolean has = VI_FALSE;
    ASSERT_EQ(VI_SUCCESS, IviSession_Lock(s.vi, &has));
    EXPECT_EQ(VI_TRUE, has);
    ASSERT_EQ(VI_SUCCESS, IviSession_Lock(s.vi, &has));  // already held: nothing taken
    ASSERT_EQ(VI_SUCCESS, IviSession_Unlock(s.vi, &has));
    EXPECT_EQ(VI_FALSE, has);
    ASSERT_EQ(VI_SUCCESS, IviSession_Unlock(s.vi, &has));  // not held: nothing released
    std::atomic<bool> taken{false};
    // The other thread blocks in Lock until this thread's count drops to zero.
    std::thread other([&] {
        IviSession_Lock(s.vi, nullptr);
        taken = true;
        IviSession_Unlock(s.vi, nullptr);
    });
    ::Sleep(100);
    EXPECT_FALSE(taken);  // two levels still held
    // One level is still held after this unlock, so the other thread stays out.
    EXPECT_EQ(VI_SUCCESS, IviSession_Unlock(s.vi, nullptr));
    ::Sleep(100);
    EXPECT_FALSE(taken);
    EXPECT_EQ(VI_SUCCESS, IviSession_Unlock(s.vi, nullptr));
    other.join();
    EXPECT_TRUE(taken);
    // Only the holder releases the lock.
    EXPECT_NE(VI_SUCCESS, IviSession_Unlock(s.vi, nullptr));
}

// Dispose succeeds while this thread holds the lock, and the thread waiting in Lock then returns
// InvalidSession instead of waiting on.
TEST(IviCSessionTest, DisposingEndsTheWaitOfAnotherThread) {
    ViSession vi = 0;
    ASSERT_EQ(VI_SUCCESS, IviSession_New(&vi));
    ASSERT_EQ(VI_SUCCESS, IviSession_Lock(vi, nullptr));
    ViStatus waited = 1;
    std::thread other([&] { waited = IviSession_Lock(vi, nullptr); });
    ::Sleep(100);
    EXPECT_EQ(VI_SUCCESS, IviSession_Dispose(vi));
    other.join();
    EXPECT_EQ(InvalidSession, waited);
}

// An unknown function name is refused. An armed failure makes the named call return the given
// status without effect, here leaving vi at 77 and no session counted; status 0 withdraws a
// pending failure.
TEST(IviCSessionTest, NextCallOfANamedFunctionFails) {
    EXPECT_NE(VI_SUCCESS, IviCSessionFailNextCall("IviSession_Nothing", -3));
    ASSERT_EQ(VI_SUCCESS, IviCSessionFailNextCall("IviSession_New", -3));
    const long live = IviCSessionLiveSessions();
    ViSession vi = 77;
    EXPECT_EQ(-3, IviSession_New(&vi));
    EXPECT_EQ(77u, vi);
    EXPECT_EQ(live, IviCSessionLiveSessions());
    ASSERT_EQ(VI_SUCCESS, IviSession_New(&vi));  // only the next call
    ASSERT_EQ(VI_SUCCESS, IviCSessionFailNextCall("IviSession_SetDataPtr", -4));
    ASSERT_EQ(VI_SUCCESS, IviCSessionFailNextCall("IviSession_SetDataPtr", 0));  // withdrawn
    EXPECT_EQ(VI_SUCCESS, IviSession_SetDataPtr(vi, nullptr));
    EXPECT_EQ(VI_SUCCESS, IviSession_Dispose(vi));
}

}  // namespace
