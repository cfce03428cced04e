#pragma once
// The fixture of the VISA-COM session tests: COM in the multithreaded apartment, the VISA-COM
// stand-in's controls reset, a simulated instrument on a loopback port, and a session that
// reports through the driver's own error reporter.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <string_view>
#include <vector>
#include "../formattedio/FakeEnumFormatter.h"
#include "FakeErrorPoller.h"
#include "FixedCallContextProvider.h"
#include "SimulatedInstrument.h"
#include "VisaComControl.h"
#include "core/QuorvelStroviErrorReporter.h"
#include "io/VisaComSession.h"

class VisaComSessionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HRESULT Open(const std::string& resourceName);
    HRESULT Open() { return Open(resource); }
    // Opens the session on the simulated instrument, which answers "*IDN?" with the identity, and
    // empties both logs, so that a test sees only its own traffic.
    void OpenAnswering(const char* identity);
    // The stand-in's log lines, narrowed as ASCII.
    std::vector<std::string> Log() const;
    // Whether a log line begins with the text.
    bool Logged(std::string_view begin) const;

    visacom::CVisaComControl control;
    qvsim::SimulatedInstrument instrument;
    std::string resource;
    CFixedCallContextProvider provider;
    CQuorvelStroviErrorReporter reporter{CLSID_QuorvelStrovi, &provider};
    CFakeErrorPoller poller;
    CFakeEnumFormatter formatter;
    CVisaComSession session{&reporter};

private:
    bool m_comInitialized = false;
};

// The texts and codes the session answers with.
inline constexpr HRESULT IoErrorCode = static_cast<HRESULT>(0x80044214L);
inline constexpr HRESULT NotConnectedCode = static_cast<HRESULT>(0x8004701DL);
inline constexpr HRESULT NullPointerCode = static_cast<HRESULT>(0x80047058L);
inline constexpr HRESULT InvalidValueCode = static_cast<HRESULT>(0x80047010L);
inline constexpr char NotConnectedText[] = "QuorvelStrovi: A connection to the instrument has not been established.";
