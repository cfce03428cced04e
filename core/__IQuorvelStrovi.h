#pragma once
// The COM members of IQuorvelStrovi, the driver's own root interface: each runs T's implementation
// operation IQuorvelStrovi_<member> and lets no exception out. The inherited members run those of
// IIviDriver.
#include <windows.h>
#include "ComException.h"
#include "QuorvelStroviLib.h"
#include "core/__IIviDriver.h"

template <class T>
class __IQuorvelStrovi : public __IIviDriver<T, IQuorvelStrovi> {
public:
    STDMETHOD(get_Outputs)(IQuorvelStroviOutputs** val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStrovi_get_Outputs(val); });
    }
    STDMETHOD(get_System)(IQuorvelStroviSystem** val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStrovi_get_System(val); });
    }
};
