/*
 * Implements CVisaSession's open, close and end-of-message behaviour. OnOpen decides whether the
 * resource is a TCP/IP socket and, for serial and socket resources, sets up line-feed termination;
 * Close and GetMessageEndMarked reset and read that decision.
 */
#include "io/VisaSession.h"
#include <algorithm>
#include <string>

namespace {

// Only ASCII a to z are raised, whatever the locale, so the socket test below matches "::socket"
// in any letter case.
std::string UpperCaseAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return text;
}

}  // namespace

// Non-socket resources report true; a socket's answer is whether the termination character is
// enabled.
HRESULT CVisaSession::GetMessageEndMarked(bool* marked) {
    if (!marked) return E_POINTER;
    if (!m_socket) {
        *marked = true;
        return S_OK;
    }
    return GetTerminationCharacterEnabled(marked);
}

HRESULT CVisaSession::Close() {
    m_socket = false;
    return CIoSession::Close();
}

HRESULT CVisaSession::OnOpen() {
    // Reset before anything can fail, so a failed GetInterfaceType leaves the session marked as no
    // socket.
    m_socket = false;
    int interfaceType = VisaInterfaceOther;
    HRESULT hr = GetInterfaceType(&interfaceType);
    if (FAILED(hr)) return hr;
    std::string resourceClass;
    // A missing class or name does not fail the open: neither "OTHER" nor "UNKNOWN" can match
    // SOCKET.
    if (FAILED(GetResourceClass(resourceClass))) resourceClass = "OTHER";
    std::string resourceName;
    if (FAILED(GetResourceName(resourceName))) resourceName = "UNKNOWN";
    // A socket resource that does not say so in its class still says so in its name.
    if (interfaceType == VisaInterfaceTcpip && UpperCaseAscii(resourceName).find("::SOCKET") != std::string::npos) {
        resourceClass = "SOCKET";
    }
    m_socket = interfaceType == VisaInterfaceTcpip && resourceClass == "SOCKET";
    const bool endsWithLineFeed = interfaceType == VisaInterfaceSerial || m_socket;
    if (!endsWithLineFeed) return S_OK;
    // Each step runs only if the one before succeeded; for example, if setting the character
    // fails, neither enable is attempted.
    hr = SetTerminationCharacter('\n');
    if (SUCCEEDED(hr)) hr = SetTerminationCharacterEnabled(true);
    if (SUCCEEDED(hr)) hr = SetSendEndEnabled(true);
    return hr;
}
