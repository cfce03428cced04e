/*
 * Sets up COM for a test's thread and reads that thread's COM error information.
 * TakeErrorDescription consumes it, while PeekErrorInterface reads the IID and sets the same
 * object back, so a later take still finds it.
 */
#include "CoreTestSupport.h"
#include "ComBSTR.h"
#include "ComPtr.h"
#include "core/AnsiText.h"

namespace coretest {

// Clearing at both ends keeps one test's error information from reaching the next. CoUninitialize
// runs only when joining succeeded, S_FALSE included.
ComApartment::ComApartment() : m_result(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)) { ::SetErrorInfo(0, nullptr); }

ComApartment::~ComApartment() {
    ::SetErrorInfo(0, nullptr);
    if (SUCCEEDED(m_result)) ::CoUninitialize();
}

std::string TakeErrorDescription() {
    atl::CComPtr<IErrorInfo> info;
    if (::GetErrorInfo(0, &info) != S_OK || !info) return {};
    atl::CComBSTR description;
    if (FAILED(info->GetDescription(&description))) return {};
    return WideToAnsi(description.View());
}

GUID PeekErrorInterface() {
    atl::CComPtr<IErrorInfo> info;
    if (::GetErrorInfo(0, &info) != S_OK || !info) return GUID_NULL;
    GUID guid = GUID_NULL;
    info->GetGUID(&guid);
    ::SetErrorInfo(0, info);
    return guid;
}

std::string Narrow(BSTR text) { return WideToAnsi(std::wstring_view(text, ::SysStringLen(text))); }

}  // namespace coretest
