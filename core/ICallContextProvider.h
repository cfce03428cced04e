#pragma once
// Tells which COM member of the driver is executing: the error reporter takes the interface for
// the error information and the member name for its messages, the enum formatter takes the key.
#include "core/CallContext.h"

class ICallContextProvider {
public:
    // The innermost executing member. The driver raises E_FAIL when no member executes; a
    // channel detached from its driver answers null.
    virtual const CCallContext* GetCallContext() = 0;

protected:
    ~ICallContextProvider() = default;
};
