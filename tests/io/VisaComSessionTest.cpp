#include "VisaComSessionTest.h"
#include <oleauto.h>

void VisaComSessionTest::SetUp() {
    // S_FALSE also counts as success, and TearDown calls CoUninitialize only then.
    m_comInitialized = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    ASSERT_TRUE(m_comInitialized);
    ASSERT_TRUE(control.IsLoaded());
    ASSERT_EQ(S_OK, control.Reset());
    resource = "TCPIP0::127.0.0.1::" + std::to_string(instrument.Start()) + "::SOCKET";
    ::SetErrorInfo(0, nullptr);
}

void VisaComSessionTest::TearDown() {
    session.Close();
    control.Reset();
    ::SetErrorInfo(0, nullptr);
    if (m_comInitialized) ::CoUninitialize();
}

HRESULT VisaComSessionTest::Open(const std::string& resourceName) {
    return session.Initialize(resourceName, &poller, &reporter, &formatter);
}

void VisaComSessionTest::OpenAnswering(const char* identity) {
    instrument.SetIdentity(identity);
    ASSERT_EQ(S_OK, Open());
    ASSERT_EQ(S_OK, control.ClearLog());
    instrument.ClearLog();
}

std::vector<std::string> VisaComSessionTest::Log() const {
    std::vector<std::string> lines;
    for (const std::wstring& line : control.Log()) {
        std::string narrow;
        for (wchar_t c : line) narrow.push_back(static_cast<char>(c));
        lines.push_back(std::move(narrow));
    }
    return lines;
}

bool VisaComSessionTest::Logged(std::string_view begin) const {
    for (const std::string& line : Log()) {
        if (line.starts_with(begin)) return true;
    }
    return false;
}
