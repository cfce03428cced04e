#pragma once
// Makes a COM member the innermost executing member of its driver for the scope: pushed on the
// driver's call-context stack at construction, popped at destruction, on every exit.
#include "core/CallContext.h"
#include "core/Driver.h"

class CCallContextScope {
public:
    // Raises E_OUTOFMEMORY when the stack cannot grow; nothing is pushed then.
    CCallContextScope(CDriver* root, const CCallContext& context) : m_root(root) { m_root->PushCallContext(&context); }
    CCallContextScope(const CCallContextScope&) = delete;
    CCallContextScope& operator=(const CCallContextScope&) = delete;
    ~CCallContextScope() { m_root->PopCallContext(); }

private:
    CDriver* m_root;
};
