/*
 * Owns one VARIANT: initialized empty, cleared when destroyed, never copied implicitly, and filled
 * or read through VariantCopy, whose HRESULT each copy passes back.
 */
#pragma once
// An owned VARIANT value, cleared on destruction.
#include <windows.h>
#include <oleauto.h>
#include <utility>

namespace visacom {

class CVariantValue {
public:
    CVariantValue() noexcept { ::VariantInit(&m_value); }
    CVariantValue(const CVariantValue&) = delete;
    CVariantValue& operator=(const CVariantValue&) = delete;
    ~CVariantValue() { ::VariantClear(&m_value); }

    HRESULT CopyFrom(const VARIANT& source) noexcept { return ::VariantCopy(&m_value, const_cast<VARIANT*>(&source)); }
    HRESULT CopyTo(VARIANT* target) const noexcept { return ::VariantCopy(target, const_cast<VARIANT*>(&m_value)); }
    // Swaps the raw structs, so whatever each holds changes owner without a copy or a clear.
    void Swap(CVariantValue& other) noexcept { std::swap(m_value, other.m_value); }

private:
    VARIANT m_value;
};

}  // namespace visacom
