#pragma once
// A configurable initial setting as the configuration store gives it: an owned VARIANT, moved
// into the driver's settings map and copied out on request.
#include <windows.h>
#include <oleauto.h>

class CSettingValue {
public:
    CSettingValue() noexcept { ::VariantInit(&m_value); }
    CSettingValue(CSettingValue&& other) noexcept : m_value(other.m_value) { ::VariantInit(&other.m_value); }
    CSettingValue& operator=(CSettingValue&& other) noexcept {
        if (this != &other) {
            ::VariantClear(&m_value);
            m_value = other.m_value;
            ::VariantInit(&other.m_value);
        }
        return *this;
    }
    ~CSettingValue() { ::VariantClear(&m_value); }

    // Replaces the value with a copy of source.
    HRESULT CopyFrom(const VARIANT& source) noexcept { return ::VariantCopy(&m_value, const_cast<VARIANT*>(&source)); }
    // Copies the value into target, which must hold a valid VARIANT.
    HRESULT CopyTo(VARIANT& target) const noexcept { return ::VariantCopy(&target, const_cast<VARIANT*>(&m_value)); }
    HRESULT ChangeType(VARTYPE type) noexcept { return ::VariantChangeType(&m_value, &m_value, 0, type); }
    const VARIANT& Get() const noexcept { return m_value; }

private:
    VARIANT m_value;
};
