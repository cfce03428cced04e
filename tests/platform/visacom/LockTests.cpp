// Resource locks between two sessions on the same socket resource.
#include "VisaComTestSupport.h"
#include <thread>
#include "ComBSTR.h"

namespace visacomtest {
namespace {

using LockTest = VisaComTest;
using namespace visacom;

// Lock types 1 and 2 are the exclusive and shared locks of the tests below; the granted key is
// copied out whatever the status.
HRESULT Lock(IMessage* session, LONG type, LONG timeout, const wchar_t* key, std::wstring* accessKey = nullptr) {
    atl::CComBSTR granted;
    HRESULT hr = session->LockRsrc(type, timeout, atl::CComBSTR(key), &granted);
    if (accessKey) accessKey->assign(granted.View());
    return hr;
}

// Writes the single byte "x"; only the status matters to the tests.
HRESULT Write(IMessage* session) {
    LONG written = 0;
    return session->WriteString(atl::CComBSTR(L"x"), &written);
}

TEST_F(LockTest, ExclusiveLockKeepsEveryOtherSessionOut) {
    atl::CComPtr<IMessage> first = Open(peer.Resource());
    // The same resource spelt otherwise is the same resource.
    atl::CComPtr<IMessage> second = Open(L"tcpip::127.0.0.1::" + std::to_wstring(peer.Port()) + L"::socket");
    ASSERT_TRUE(first && second);
    std::wstring key = L"?";
    // An exclusive lock asked for with an empty key grants an empty access key.
    EXPECT_EQ(S_OK, Lock(first, 1, 0, L"", &key));
    EXPECT_EQ(L"", key);
    EXPECT_EQ(S_OK, Write(first));
    EXPECT_EQ(VSIM_E_RSRC_LOCKED, Write(second));
    EXPECT_EQ(VSIM_E_RSRC_LOCKED, second->Clear());
    // A 50 ms wait ends with the same status because nothing releases the lock meanwhile, and a
    // shared request is refused at once.
    EXPECT_EQ(VSIM_E_RSRC_LOCKED, Lock(second, 1, 50, L""));
    EXPECT_EQ(VSIM_E_RSRC_LOCKED, Lock(second, 2, 0, L""));
    // Only the holding session can unlock; the other gets SESN_NLOCKED, as does the holder
    // unlocking a second time.
    EXPECT_EQ(VSIM_E_SESN_NLOCKED, second->UnlockRsrc());

    EXPECT_EQ(S_OK, first->UnlockRsrc());
    EXPECT_EQ(S_OK, Write(second));
    EXPECT_EQ(VSIM_E_SESN_NLOCKED, first->UnlockRsrc());
}

TEST_F(LockTest, SharedLockAdmitsTheSessionsThatGiveItsKey) {
    atl::CComPtr<IMessage> first = Open(peer.Resource());
    atl::CComPtr<IMessage> second = Open(peer.Resource());
    ASSERT_TRUE(first && second);
    std::wstring key;
    EXPECT_EQ(S_OK, Lock(first, 2, 0, L"bench", &key));
    EXPECT_EQ(L"bench", key);
    // A shared lock still shuts out a session that has not given its key.
    EXPECT_EQ(VSIM_E_RSRC_LOCKED, Write(second));
    EXPECT_EQ(VSIM_E_RSRC_LOCKED, Lock(second, 2, 0, L"other"));
    EXPECT_EQ(S_OK, Lock(second, 2, 0, L"bench", &key));
    EXPECT_EQ(L"bench", key);
    EXPECT_EQ(S_OK, Write(second));
    // Sharing the lock does not let the second session take an exclusive one.
    EXPECT_EQ(VSIM_E_RSRC_LOCKED, Lock(second, 1, 0, L""));
}

TEST_F(LockTest, SharedLockWithoutKeyGetsOneMadeUp) {
    atl::CComPtr<IMessage> session = Open(peer.Resource());
    ASSERT_TRUE(session);
    std::wstring key;
    EXPECT_EQ(S_OK, Lock(session, 2, 0, L"", &key));
    EXPECT_FALSE(key.empty());
    // Type 3 and a timeout of -2 are refused as invalid arguments, not as lock conflicts.
    EXPECT_EQ(VSIM_E_INV_ARG, Lock(session, 3, 0, L""));
    EXPECT_EQ(VSIM_E_INV_ARG, Lock(session, 1, -2, L""));
}

TEST_F(LockTest, WaitingLockIsGrantedWhenTheHolderUnlocksOrCloses) {
    // Runs once with the holder unlocking and once with it closing its session; both must release
    // the waiter.
    for (bool closeHolder : {false, true}) {
        SCOPED_TRACE(closeHolder ? "close" : "unlock");
        atl::CComPtr<IMessage> holder = Open(peer.Resource());
        atl::CComPtr<IMessage> waiter = Open(peer.Resource());
        ASSERT_TRUE(holder && waiter);
        ASSERT_EQ(S_OK, Lock(holder, 1, 0, L""));
        std::thread release([&] {
            ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            // The release comes 100 ms after the waiter starts, well inside its 5000 ms timeout,
            // so the waiter must block and then be granted.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (closeHolder)
                holder->Close();
            else
                holder->UnlockRsrc();
            ::CoUninitialize();
        });
        EXPECT_EQ(S_OK, Lock(waiter, 1, 5000, L""));
        release.join();
        // The waiter holds the lock afterwards, so its unlock succeeds.
        EXPECT_EQ(S_OK, waiter->UnlockRsrc());
    }
}

}  // namespace
}  // namespace visacomtest
