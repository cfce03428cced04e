#pragma once
// VISA events of a VISA-COM session. Event type codes are the driver's: 0 I/O completion,
// 1 trigger, 2 service request, 4 exception, 5 GPIB controller in charge, 6 GPIB talker,
// 7 GPIB listener, 8 SYSFAIL, 9 SYSRESET, 10 VXI signal, 11 VXI/VME interrupt, 12 TCPIP connect,
// 13 USB interrupt, 14 all enabled events, 15 VISA's -1; mechanism codes: 0 queue, 1 handler,
// 2 suspended handler, 3 VISA's -1. Handlers and events are VISA-COM objects passed through.
#include <windows.h>
#include <unknwn.h>

class IVisaComEventManager {
public:
    virtual HRESULT SetMaximumQueueLength(long length) = 0;
    virtual HRESULT GetMaximumQueueLength(long* length) = 0;
    virtual HRESULT EnableEvent(int eventType, int mechanism, long customEventType) = 0;
    virtual HRESULT DisableEvent(int eventType, int mechanism, long customEventType) = 0;
    virtual HRESULT DiscardEvents(int eventType, int mechanism, long customEventType) = 0;
    virtual HRESULT InstallHandler(int eventType, IUnknown* handler, long userHandle, long customEventType) = 0;
    virtual HRESULT UninstallHandler(int eventType, long userHandle, long customEventType) = 0;
    virtual HRESULT WaitOnEvent(long timeout, int eventType, long customEventType, IUnknown** event) = 0;

protected:
    ~IVisaComEventManager() = default;
};
