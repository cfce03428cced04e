#pragma once
// The driver's status check for session tests: counts the polls and answers a set result.
#include "core/IInstrErrorPoller.h"

class CFakeErrorPoller : public IInstrErrorPoller {
public:
    HRESULT PollInstrumentErrors() override {
        ++polls;
        return result;
    }

    int polls = 0;
    HRESULT result = S_OK;
};
