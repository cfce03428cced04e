/*
 * Builds C sessions for the tests by registering a driver object in the COM global interface table
 * and storing the returned cookie as the session's data pointer. The destructor undoes both unless
 * Release has handed the session out. ErrorOf copies a session's recorded error into a string.
 */
#include "CApiTestSupport.h"

#include <gtest/gtest.h>
#include <objidl.h>
#include <cstdint>
#include <thread>

namespace capitest {

namespace {

atl::CComPtr<IGlobalInterfaceTable> GlobalInterfaceTable() {
    atl::CComPtr<IGlobalInterfaceTable> table;
    EXPECT_EQ(S_OK, ::CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_ALL, IID_IGlobalInterfaceTable,
                                       reinterpret_cast<void**>(&table)));
    return table;
}

}  // namespace

TestSession::TestSession(IUnknown* driver) {
    EXPECT_EQ(S_OK, GlobalInterfaceTable()->RegisterInterfaceInGlobal(driver, IID_IUnknown, &m_cookie));
    EXPECT_EQ(VI_SUCCESS, IviSession_New(&m_vi));
    // The DWORD cookie is widened through uintptr_t so that it fits the session's ViAddr data
    // pointer.
    EXPECT_EQ(VI_SUCCESS, IviSession_SetDataPtr(m_vi, reinterpret_cast<ViAddr>(static_cast<std::uintptr_t>(m_cookie))));
}

TestSession::~TestSession() {
    // A released handle is 0, so neither the session nor the table entry is touched again.
    if (!m_vi) return;
    IviSession_Dispose(m_vi);
    if (auto table = GlobalInterfaceTable()) table->RevokeInterfaceFromGlobal(m_cookie);
}

ViSession TestSession::Release() noexcept {
    const ViSession vi = m_vi;
    m_vi = 0;
    return vi;
}

SessionError ErrorOf(ViSession vi) {
    SessionError error;
    char text[1024] = "";
    EXPECT_EQ(VI_SUCCESS, IviSession_GetError(vi, sizeof text, &error.code, text));
    error.text = text;
    return error;
}

void RunOnNewThread(const std::function<void()>& function) { std::thread(function).join(); }

}  // namespace capitest
