// A C session opened on a thread that then ends stays usable from another thread: the library
// keeps the multithreaded apartment alive. Alone in its process, whose main thread never joins an
// apartment, so nothing else holds the apartment open.
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include "CApiTestSupport.h"
#include "ComBSTR.h"
#include "ComPtr.h"
#include "QuorvelStroviLib.h"
#include "capi/ComApartment.h"
#include "capi/SessionBridge.h"

namespace {

using capitest::RunOnNewThread;

TEST(ApartmentLifetimeTest, SessionOpenedOnAThreadThatEndedIsUsedFromAnother) {
    ViSession vi = 0;
    RunOnNewThread([&] {
        ASSERT_EQ(S_OK, EnsureComInitialized());
        atl::CComPtr<IUnknown> driver;
        ASSERT_EQ(S_OK, ::CoCreateInstance(CLSID_QuorvelStrovi, nullptr, CLSCTX_ALL, IID_IUnknown,
                                           reinterpret_cast<void**>(&driver)));
        vi = capitest::TestSession(driver).Release();
    });
    ASSERT_NE(0u, vi);
    RunOnNewThread([&] {
        CSessionDriver driver;
        ASSERT_EQ(VI_SUCCESS, GetDriverFromSession(vi, driver));
        atl::CComPtr<IIviComponentIdentity> identity;
        ASSERT_EQ(S_OK, driver.QueryInterface(&identity));
        atl::CComBSTR description;
        EXPECT_EQ(S_OK, identity->get_Description(&description));
        EXPECT_GT(description.Length(), 0u);
    });
    IviSession_Dispose(vi);
}

}  // namespace
