/*
 * Converts text between UTF-16 and narrow code pages (the calling thread's ANSI code page or
 * UTF-8) through the Win32 conversion calls. Each direction first asks for the output length, then
 * converts into a buffer of exactly that size, so the result carries no terminating null. Empty
 * input returns empty without calling Windows; other failures raise E_OUTOFMEMORY.
 */
#include "core/AnsiText.h"
#include <windows.h>
#include <climits>
#include "ComException.h"

namespace {

// The Win32 calls take int lengths, so longer inputs are refused rather than truncated.
int CheckedLength(std::size_t length) {
    if (length > static_cast<std::size_t>(INT_MAX)) atl::ThrowHResult(E_OUTOFMEMORY);
    return static_cast<int>(length);
}

std::wstring NarrowToWide(UINT codePage, std::string_view text) {
    if (text.empty()) return {};
    const int length = CheckedLength(text.size());
    // A null output buffer makes the call return only the needed length; zero means the text could
    // not be converted.
    const int wideLength = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (wideLength <= 0) atl::ThrowHResult(E_OUTOFMEMORY);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    // A count that differs from the measured length counts as failure too.
    if (::MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), wideLength) != wideLength) {
        atl::ThrowHResult(E_OUTOFMEMORY);
    }
    return wide;
}

std::string WideToNarrow(UINT codePage, std::wstring_view text) {
    if (text.empty()) return {};
    const int length = CheckedLength(text.size());
    const int narrowLength = ::WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (narrowLength <= 0) atl::ThrowHResult(E_OUTOFMEMORY);
    std::string narrow(static_cast<std::size_t>(narrowLength), '\0');
    if (::WideCharToMultiByte(codePage, 0, text.data(), length, narrow.data(), narrowLength, nullptr, nullptr) !=
        narrowLength) {
        atl::ThrowHResult(E_OUTOFMEMORY);
    }
    return narrow;
}

}  // namespace

// CP_THREAD_ACP follows the calling thread's code page, so results can differ between threads.
std::wstring AnsiToWide(std::string_view text) { return NarrowToWide(CP_THREAD_ACP, text); }
std::string WideToAnsi(std::wstring_view text) { return WideToNarrow(CP_THREAD_ACP, text); }
std::wstring Utf8ToWide(std::string_view text) { return NarrowToWide(CP_UTF8, text); }
std::string WideToUtf8(std::wstring_view text) { return WideToNarrow(CP_UTF8, text); }
