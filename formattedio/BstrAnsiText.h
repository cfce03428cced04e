#pragma once
// A BSTR's text in the calling thread's ANSI code page, for the string writers: kept in a buffer
// on the stack when it fits (terminator included), in heap memory otherwise, so that writing a
// short command text allocates nothing. A null BSTR is the empty text. A text that cannot be
// converted or stored raises E_OUTOFMEMORY.
#include <windows.h>
#include <oleauto.h>
#include <memory>
#include <string_view>

class CBstrAnsiText {
public:
    explicit CBstrAnsiText(BSTR text);
    CBstrAnsiText(const CBstrAnsiText&) = delete;
    CBstrAnsiText& operator=(const CBstrAnsiText&) = delete;

    std::string_view View() const noexcept { return {m_text, m_length}; }

private:
    static constexpr int LocalCapacity = 128;

    char m_local[LocalCapacity];
    std::unique_ptr<char[]> m_heap;
    const char* m_text = m_local;
    std::size_t m_length = 0;
};
