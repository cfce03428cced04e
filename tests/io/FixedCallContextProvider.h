#pragma once
// The driver's call-context stack as seen from a session test: one member is always executing.
#include "QuorvelStroviLib.h"
#include "core/CallContext.h"
#include "core/ICallContextProvider.h"

class CFixedCallContextProvider : public ICallContextProvider {
public:
    const CCallContext* GetCallContext() override { return &m_context; }

private:
    CCallContext m_context{IID_IIviDriver, "IIviDriver", "Initialize"};
};
