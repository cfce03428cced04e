/*
 * Turns HRESULTs into C statuses through the status table, and moves the thread's COM error
 * description, or a table message, into the session's error record.
 */
#include "capi/StatusConversion.h"

#include <oleauto.h>
#include <string>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "capi/BstrToAnsi.h"
#include "capi/SessionBridge.h"
#include "capi/StatusTables.h"

ViStatus ConvertHResult(ViSession vi, HRESULT hr) {
    if (hr == S_OK) return VI_SUCCESS;
    return RecordComError(vi, LookUpHResultStatus(hr).value_or(UnlistedFailure));
}

ViStatus RecordComError(ViSession vi, ViStatus status) {
    atl::CComPtr<IErrorInfo> info;
    // GetErrorInfo returns S_FALSE when there is no error object; nothing is then recorded.
    if (::GetErrorInfo(0, &info) != S_OK || !info) return status;
    atl::CComBSTR description;
    // A description that cannot be read is recorded as empty text.
    const std::string text = SUCCEEDED(info->GetDescription(&description)) ? BstrToAnsi(description) : std::string();
    return SetSessionError(vi, status, text.c_str());
}

ViStatus ReportStatus(ViSession vi, ViStatus status) {
    return SetSessionError(vi, status, std::string(StatusMessageText(status)).c_str());
}
