/*
 * Reads the thread's pending error object through GetErrorInfo, which also clears it, and returns
 * its description as ANSI text.
 */
#include "core/PendingErrorInfo.h"
#include <windows.h>
#include <oleauto.h>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "core/AnsiText.h"

std::string TakePendingErrorDescription() {
    atl::CComPtr<IErrorInfo> pending;
    if (::GetErrorInfo(0, &pending) != S_OK || !pending) return {};
    atl::CComBSTR description;
    if (FAILED(pending->GetDescription(&description))) return {};
    return WideToAnsi(description.View());
}
