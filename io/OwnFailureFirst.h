#pragma once
// The result of an operation that went ahead after a step before it failed: the operation's own
// failure, else the step's, else the operation's result. Used where a command goes out whatever
// settling the read side before it met.
#include <windows.h>

inline HRESULT OwnFailureFirst(HRESULT own, HRESULT stepBefore) {
    return FAILED(own) || SUCCEEDED(stepBefore) ? own : stepBefore;
}
