#pragma once
// The instrument status check that the I/O session runs after its polled operations.
#include <windows.h>

class IInstrErrorPoller {
public:
    virtual HRESULT PollInstrumentErrors() = 0;

protected:
    ~IInstrErrorPoller() = default;
};
