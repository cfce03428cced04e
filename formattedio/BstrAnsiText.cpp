/*
 * Converts a BSTR into the thread's ANSI code page, trying the fixed buffer first and, only when
 * that is too small, measuring the text and converting again into a heap buffer of that size.
 */
#include "formattedio/BstrAnsiText.h"

#include <climits>
#include "ComException.h"

CBstrAnsiText::CBstrAnsiText(BSTR text) {
    const UINT wideLength = ::SysStringLen(text);
    // SysStringLen gives 0 for a null BSTR, so null and empty text both keep the empty view.
    if (wideLength == 0) return;
    if (wideLength > static_cast<UINT>(INT_MAX)) atl::ThrowHResult(E_OUTOFMEMORY);
    const int length = static_cast<int>(wideLength);

    // One place is kept for the terminator, as the text's owner would need it.
    int converted = ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, length, m_local, LocalCapacity - 1, nullptr,
                                          nullptr);
    if (converted > 0) {
        m_length = static_cast<std::size_t>(converted);
        return;
    }
    // Only a full local buffer leads on to the heap; any other failure is raised.
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) atl::ThrowHResult(E_OUTOFMEMORY);
    const int needed = ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) atl::ThrowHResult(E_OUTOFMEMORY);
    m_heap = std::make_unique<char[]>(static_cast<std::size_t>(needed));
    converted = ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, length, m_heap.get(), needed, nullptr, nullptr);
    if (converted != needed) atl::ThrowHResult(E_OUTOFMEMORY);
    m_text = m_heap.get();
    m_length = static_cast<std::size_t>(converted);
}
