#pragma once
// Owned VARIANT, cleared on destruction.
#include <windows.h>
#include <oleauto.h>
#include "ComException.h"

namespace atl {

class CComVariant : public VARIANT {
public:
    CComVariant() noexcept { ::VariantInit(this); }
    CComVariant(const CComVariant& other) : CComVariant() { ThrowIfFailed(::VariantCopy(this, &other)); }
    ~CComVariant() { ::VariantClear(this); }
    CComVariant& operator=(const CComVariant& other) {
        if (this != &other) ThrowIfFailed(::VariantCopy(this, &other));
        return *this;
    }
    HRESULT Clear() noexcept { return ::VariantClear(this); }
    HRESULT CopyFrom(const VARIANT& source) noexcept { return ::VariantCopy(this, &source); }
    HRESULT CopyTo(VARIANT* target) const noexcept { return ::VariantCopy(target, this); }
    HRESULT ChangeType(VARTYPE type) noexcept { return ::VariantChangeType(this, this, 0, type); }
};

}  // namespace atl
