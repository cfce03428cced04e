// CVisaComSession's VISA events: the driver's event type and mechanism codes mapped to VISA's,
// then handed to the session's IEventManager.
#include <iterator>
#include "io/VisaComSession.h"

namespace {

// No VISA event has the driver's code 3.
constexpr ULONG NoEventType = 0;

// VISA's event types by the driver's codes 0 to 15.
constexpr ULONG VisaEventTypes[] = {
    0x3FFF2009,  // I/O completion
    0xBFFF200A,  // trigger
    0x3FFF200B,  // service request
    NoEventType,
    0xBFFF200E,  // exception
    0x3FFF2012,  // GPIB controller in charge
    0x3FFF2013,  // GPIB talker
    0x3FFF2014,  // GPIB listener
    0x3FFF201D,  // VXI/VME SYSFAIL
    0x3FFF201E,  // VXI/VME SYSRESET
    0x3FFF2020,  // VXI signal
    0xBFFF2021,  // VXI/VME interrupt
    0x3FFF2036,  // TCPIP connect
    0x3FFF2037,  // USB interrupt
    0x3FFF7FFF,  // all enabled events
    0xFFFFFFFF,
};

// VISA's event mechanisms by the driver's codes 0 to 3: queue, handler, suspended handler, -1.
constexpr ULONG VisaEventMechanisms[] = {1, 2, 4, 0xFFFFFFFF};

}  // namespace

HRESULT CVisaComSession::SetMaximumQueueLength(long length) {
    if (!m_eventManager) return NotConnected();
    return m_eventManager->put_MaximumQueueLength(length);
}

HRESULT CVisaComSession::GetMaximumQueueLength(long* length) {
    if (!m_eventManager) return NotConnected();
    return m_eventManager->get_MaximumQueueLength(length);
}

HRESULT CVisaComSession::EnableEvent(int eventType, int mechanism, long customEventType) {
    long visaEventType = 0;
    long visaMechanism = 0;
    HRESULT hr = MapEventType(eventType, visaEventType);
    if (SUCCEEDED(hr)) hr = MapEventMechanism(mechanism, visaMechanism);
    if (FAILED(hr)) return hr;
    return m_eventManager->EnableEvent(visaEventType, visaMechanism, customEventType);
}

HRESULT CVisaComSession::DisableEvent(int eventType, int mechanism, long customEventType) {
    long visaEventType = 0;
    long visaMechanism = 0;
    HRESULT hr = MapEventType(eventType, visaEventType);
    if (SUCCEEDED(hr)) hr = MapEventMechanism(mechanism, visaMechanism);
    if (FAILED(hr)) return hr;
    return m_eventManager->DisableEvent(visaEventType, visaMechanism, customEventType);
}

HRESULT CVisaComSession::DiscardEvents(int eventType, int mechanism, long customEventType) {
    long visaEventType = 0;
    long visaMechanism = 0;
    HRESULT hr = MapEventType(eventType, visaEventType);
    if (SUCCEEDED(hr)) hr = MapEventMechanism(mechanism, visaMechanism);
    if (FAILED(hr)) return hr;
    return m_eventManager->DiscardEvents(visaEventType, visaMechanism, customEventType);
}

HRESULT CVisaComSession::InstallHandler(int eventType, IUnknown* handler, long userHandle, long customEventType) {
    long visaEventType = 0;
    HRESULT hr = MapEventType(eventType, visaEventType);
    if (FAILED(hr)) return hr;
    return m_eventManager->InstallHandler(visaEventType, handler, userHandle, customEventType);
}

HRESULT CVisaComSession::UninstallHandler(int eventType, long userHandle, long customEventType) {
    long visaEventType = 0;
    HRESULT hr = MapEventType(eventType, visaEventType);
    if (FAILED(hr)) return hr;
    return m_eventManager->UninstallHandler(visaEventType, userHandle, customEventType);
}

HRESULT CVisaComSession::WaitOnEvent(long timeout, int eventType, long customEventType, IUnknown** event) {
    long visaEventType = 0;
    HRESULT hr = MapEventType(eventType, visaEventType);
    if (FAILED(hr)) return hr;
    return m_eventManager->WaitOnEvent(timeout, visaEventType, customEventType, event);
}

// A closed session answers with the not-connected error before any code is looked at.
HRESULT CVisaComSession::MapEventType(int eventType, long& visaEventType) {
    if (!m_eventManager) return NotConnected();
    const unsigned code = static_cast<unsigned>(eventType);
    if (code >= std::size(VisaEventTypes) || VisaEventTypes[code] == NoEventType) {
        return ErrorReporter()->ReportIoError("Unsupported VISA event type.");
    }
    visaEventType = static_cast<long>(VisaEventTypes[code]);
    return S_OK;
}

HRESULT CVisaComSession::MapEventMechanism(int mechanism, long& visaMechanism) {
    const unsigned code = static_cast<unsigned>(mechanism);
    if (code >= std::size(VisaEventMechanisms)) {
        return ErrorReporter()->ReportIoError("Unsupported VISA event mechanism.");
    }
    visaMechanism = static_cast<long>(VisaEventMechanisms[code]);
    return S_OK;
}
