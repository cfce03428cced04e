#pragma once
// Owned VARIANT, cleared on destruction; a move hands the value over without copying it.
#include <windows.h>
#include <oleauto.h>
#include "ComException.h"

namespace atl {

class CComVariant : public VARIANT {
public:
    CComVariant() noexcept { ::VariantInit(this); }
    CComVariant(const CComVariant& other) : CComVariant() { ThrowIfFailed(CopyFrom(other)); }
    CComVariant(CComVariant&& other) noexcept : VARIANT(other) { ::VariantInit(&other); }
    ~CComVariant() { ::VariantClear(this); }
    CComVariant& operator=(const CComVariant& other) {
        if (this != &other) ThrowIfFailed(CopyFrom(other));
        return *this;
    }
    CComVariant& operator=(CComVariant&& other) noexcept {
        if (this != &other) {
            ::VariantClear(this);
            static_cast<VARIANT&>(*this) = other;
            ::VariantInit(&other);
        }
        return *this;
    }
    HRESULT Clear() noexcept { return ::VariantClear(this); }
    // VariantCopy does not modify its source, though MinGW declares it non-const.
    HRESULT CopyFrom(const VARIANT& source) noexcept { return ::VariantCopy(this, const_cast<VARIANT*>(&source)); }
    HRESULT CopyTo(VARIANT* target) const noexcept { return ::VariantCopy(target, const_cast<CComVariant*>(this)); }
    HRESULT ChangeType(VARTYPE type) noexcept { return ::VariantChangeType(this, this, 0, type); }
};

}  // namespace atl
