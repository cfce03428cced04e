#pragma once
// A failure inside a member of the stand-in: its HRESULT and the description that the member's
// error information carries. Descriptions end without a full stop: a driver puts them inside
// sentences of its own.
#include <windows.h>
#include <exception>
#include <string>
#include <utility>

namespace visacom {

class CVisaError : public std::exception {
public:
    CVisaError(HRESULT hr, std::wstring description) noexcept : m_hr(hr), m_description(std::move(description)) {}
    HRESULT Code() const noexcept { return m_hr; }
    const std::wstring& Description() const noexcept { return m_description; }
    const char* what() const noexcept override { return "VISA-COM stand-in failure"; }

private:
    HRESULT m_hr;
    std::wstring m_description;
};

[[noreturn]] inline void ThrowVisaError(HRESULT hr, std::wstring description) {
    throw CVisaError(hr, std::move(description));
}

}  // namespace visacom
