/*
 * Leaves a description on the calling thread as COM error information with source IviConfigSim;
 * when the error object cannot be created, nothing is set.
 */
#include "StoreMember.h"
#include "ComPtr.h"

namespace iviconfig {

void SetFailureInfo(const std::wstring& description) noexcept {
    atl::CComPtr<ICreateErrorInfo> creator;
    if (FAILED(::CreateErrorInfo(&creator))) return;
    creator->SetSource(const_cast<LPOLESTR>(L"IviConfigSim"));
    creator->SetDescription(const_cast<LPOLESTR>(description.c_str()));
    atl::CComPtr<IErrorInfo> info;
    if (SUCCEEDED(creator.QueryInterface(&info))) ::SetErrorInfo(0, info);
}

}  // namespace iviconfig
