#pragma once
// A format cut into its pieces once and kept: the walkers ask for the compiled form of their
// format on every call, and a text seen before is served from a cache shared by all threads, so
// a driver's constant command and response formats are tokenised only once per process. The
// cache is keyed by the text itself. A kept compiled form is never replaced or freed before the
// library unloads, so a lookup takes no lock and no reference, and formats used in turn never
// push each other out. The kept forms are bounded in number and bytes; once they are complete,
// further formats go to a small overflow cache under a reader-writer lock, where a new format
// pushes out whatever held its slot. Long formats are compiled per call without being kept.
//
// The result is the tokeniser's, cached with the pieces (E_UNEXPECTED for a format that cannot
// be cut, S_OK otherwise); E_FAIL when the grammar could not be compiled. The pieces point into
// the compiled form's own copy of the text, which lives as long as the compiled form. A write
// format also keeps each piece made ready for writing (Prepared, one per piece), so that a command
// written again re-reads nothing of its text. Exhausted memory raises std::bad_alloc.
#include <windows.h>
#include <memory>
#include <string_view>
#include <vector>
#include "formattedio/FormatItem.h"
#include "formattedio/PreparedWrite.h"

class CCompiledFormat {
public:
    using Tokenizer = HRESULT (*)(const char*, std::vector<FormatItem>&);
    using Preparer = PreparedWrite (*)(const FormatItem&);
    // prepare is null for a read format.
    CCompiledFormat(std::string_view format, Tokenizer tokenize, Preparer prepare);
    CCompiledFormat(const CCompiledFormat&) = delete;
    CCompiledFormat& operator=(const CCompiledFormat&) = delete;

    std::string_view Text() const noexcept { return {m_text.get(), m_length}; }
    // The memory the compiled form holds, itself included.
    std::size_t Footprint() const noexcept;
    HRESULT Result() const noexcept { return m_result; }
    const std::vector<FormatItem>& Items() const noexcept { return m_items; }
    const std::vector<PreparedWrite>& Prepared() const noexcept { return m_prepared; }

private:
    std::unique_ptr<char[]> m_text;
    std::size_t m_length;
    std::vector<FormatItem> m_items;
    std::vector<PreparedWrite> m_prepared;
    HRESULT m_result;
};

// What a walker holds while it walks: a kept compiled form, or one it shares with the overflow
// cache or has alone. Compares equal when both hold the same compiled form.
class CompiledFormatPtr {
public:
    CompiledFormatPtr() noexcept = default;

    const CCompiledFormat* get() const noexcept { return m_format; }
    const CCompiledFormat* operator->() const noexcept { return m_format; }
    const CCompiledFormat& operator*() const noexcept { return *m_format; }
    explicit operator bool() const noexcept { return m_format != nullptr; }
    friend bool operator==(const CompiledFormatPtr& a, const CompiledFormatPtr& b) noexcept {
        return a.m_format == b.m_format;
    }

    // Holds a compiled form kept until unload.
    void Borrow(const CCompiledFormat* format) noexcept {
        m_shared.reset();
        m_format = format;
    }
    // Holds a compiled form that lives as long as one of its holders.
    void Share(std::shared_ptr<const CCompiledFormat> format) noexcept {
        m_shared = std::move(format);
        m_format = m_shared.get();
    }

private:
    const CCompiledFormat* m_format = nullptr;
    std::shared_ptr<const CCompiledFormat> m_shared;
};

HRESULT CompileWriteFormat(std::string_view format, CompiledFormatPtr& compiled);
HRESULT CompileReadFormat(std::string_view format, CompiledFormatPtr& compiled);
