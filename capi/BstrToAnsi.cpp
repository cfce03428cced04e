/*
 * Converts a BSTR to narrow text in the thread's ANSI code page. It allocates two bytes per UTF-16
 * unit, then shrinks the string to the byte count WideCharToMultiByte reports.
 */
#include "capi/BstrToAnsi.h"

#include <climits>

std::string BstrToAnsi(BSTR text) {
    const UINT length = ::SysStringLen(text);
    if (length == 0 || length > INT_MAX / 2) return {};
    std::string narrow(2 * static_cast<std::size_t>(length), '\0');
    const int converted = ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, static_cast<int>(length), narrow.data(),
                                                static_cast<int>(narrow.size()), nullptr, nullptr);
    if (converted <= 0) return {};
    narrow.resize(static_cast<std::size_t>(converted));
    return narrow;
}
