#pragma once
// Keeps the calling thread's COM error information across calls that may leave their own, such
// as the cleanup after a failure: the failure's error information is what the caller sees.
#include <windows.h>
#include <oaidl.h>
#include "ComPtr.h"

class CKeptErrorInfo {
public:
    CKeptErrorInfo() noexcept { ::GetErrorInfo(0, &m_info); }
    CKeptErrorInfo(const CKeptErrorInfo&) = delete;
    CKeptErrorInfo& operator=(const CKeptErrorInfo&) = delete;
    ~CKeptErrorInfo() { ::SetErrorInfo(0, m_info); }

private:
    atl::CComPtr<IErrorInfo> m_info;
};
