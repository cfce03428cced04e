#pragma once
// The COM members of IQuorvelStroviSystem, the driver's direct I/O: each runs T's implementation
// operation IQuorvelStroviSystem_<member> and lets no exception out.
#include <windows.h>
#include "ComException.h"
#include "QuorvelStroviLib.h"

template <class T>
class __IQuorvelStroviSystem : public IQuorvelStroviSystem {
public:
    STDMETHOD(ReadBytes)(SAFEARRAY** Val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviSystem_ReadBytes(Val); });
    }
    STDMETHOD(ReadString)(BSTR* Val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviSystem_ReadString(Val); });
    }
    STDMETHOD(WriteBytes)(SAFEARRAY** Buffer, __int64* Val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviSystem_WriteBytes(Buffer, Val); });
    }
    STDMETHOD(WriteString)(BSTR Data) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviSystem_WriteString(Data); });
    }
    STDMETHOD(get_IOTimeout)(LONG* Val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviSystem_get_IOTimeout(Val); });
    }
    STDMETHOD(put_IOTimeout)(LONG Val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviSystem_put_IOTimeout(Val); });
    }
    STDMETHOD(get_DirectIO)(IFormattedIO488** Val) override {
        return atl::ComGuard([&] { return static_cast<T*>(this)->IQuorvelStroviSystem_get_DirectIO(Val); });
    }
};
