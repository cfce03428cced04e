#pragma once
// The fixture of the stand-in's tests: COM in the multithreaded apartment, the stand-in's controls
// reset, a loopback peer, and helpers that open sessions and read the thread's error information.
#include <gtest/gtest.h>
#include <windows.h>
#include <oaidl.h>
#include <string>
#include "ComPtr.h"
#include "LoopbackPeer.h"
#include "VisaCom.h"
#include "VisaComControl.h"
#include "VisaComStatus.h"

namespace visacomtest {

struct CErrorDetails {
    bool present = false;
    std::wstring description;
    std::wstring source;
    GUID iid = GUID_NULL;
};

// Takes the thread's error information.
CErrorDetails TakeErrorInfo();

std::string ToBytes(SAFEARRAY* array);
// A one-dimensional VT_UI1 array with lower bound 0 holding the bytes.
SAFEARRAY* MakeByteArray(const std::string& bytes);

class VisaComTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    atl::CComPtr<IResourceManager> CreateResourceManager();
    // Opens a session and asks it for IMessage; fails the test when that does not work.
    atl::CComPtr<IMessage> Open(const std::wstring& resource);
    // The peer's resource with the line feed enabled as termination character.
    atl::CComPtr<IMessage> OpenWithTermChar();

    // Read of count bytes into text; the read's HRESULT.
    static HRESULT Read(IMessage* session, long count, std::string& text);
    static HRESULT WriteText(IMessage* session, const std::string& bytes, long count, long& written);

    visacom::CVisaComControl control;
    CLoopbackPeer peer;

private:
    bool m_comInitialized = false;
};

}  // namespace visacomtest
