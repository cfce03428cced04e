/*
 * Takes the thread's COM error object, if there is one, and copies its description, source and
 * GUID into a plain record a test can compare.
 */
#include "ThreadErrorInfo.h"
#include <oleauto.h>
#include "ComBSTR.h"
#include "ComPtr.h"

namespace {

std::string Narrow(const atl::CComBSTR& text) {
    std::string narrow;
    // Each wide character is cut to its low byte, so only ASCII text comes through unchanged.
    for (wchar_t c : text.View()) narrow.push_back(static_cast<char>(c));
    return narrow;
}

}  // namespace

CThreadErrorInfo TakeThreadErrorInfo() {
    CThreadErrorInfo record;
    atl::CComPtr<IErrorInfo> info;
    // When no error is set, GetErrorInfo returns S_FALSE and the record is returned with present
    // false and empty texts.
    if (::GetErrorInfo(0, &info) != S_OK || !info) return record;
    record.present = true;
    atl::CComBSTR text;
    info->GetDescription(&text);
    record.description = Narrow(text);
    info->GetSource(&text);
    record.source = Narrow(text);
    info->GetGUID(&record.iid);
    return record;
}
