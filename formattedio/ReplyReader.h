#pragma once
// The formatted read's view of a reply: one character at a time with its status, and one
// character pushed back. Bytes that the source already holds are taken straight from its buffer
// (PeekBuffered) and handed back as read in one step (ConsumeBuffered) when the reader refills or
// syncs, so a number costs no call per character; a source without that fast path is read with
// its ReadChar equivalent.
//
// Next gives S_IO_CONTINUE with a character while the reply goes on, S_OK with its last
// character, S_FALSE when the reply ended without one more character (a reply that held only its
// read terminator, or a source that could not tell that the character before was the last), or
// the source's failure. The session buffer tells the last character whichever way the device's
// reads divided the reply, so the statuses do not depend on delivery.
// Before anything uses the source directly (blocks, raw bytes, flushes), Sync hands back what was
// read; the destructor does so too.
#include <windows.h>
#include <string_view>
#include "io/IIoBuffer.h"

// Next's answer when the reply ended and no character came.
inline constexpr HRESULT S_REPLY_ENDED = S_FALSE;

// White space as the engine reads it: ASCII only, never the C runtime's classification.
constexpr bool IsReplySpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Whether a status of Next came with a character.
constexpr bool Delivered(HRESULT hr) noexcept { return hr == S_IO_CONTINUE || hr == S_OK; }

class CReplyReader {
public:
    explicit CReplyReader(IIoBuffer& source) noexcept : m_source(source) {}
    CReplyReader(const CReplyReader&) = delete;
    CReplyReader& operator=(const CReplyReader&) = delete;
    ~CReplyReader() { Sync(); }

    HRESULT Next(char& c) {
        if (m_next != m_end) {
            c = *m_next++;
            return m_next != m_end || !m_endsMessage ? S_IO_CONTINUE : S_OK;
        }
        return Refill(c);
    }

    // Pushes back the last character that Next delivered.
    HRESULT Unread();

    // The characters in view that Next would deliver without asking the source (possibly none),
    // for a conversion that takes a run of them at once; Skip then takes count of them as read.
    std::string_view Buffered() const noexcept {
        return {m_next, static_cast<std::size_t>(m_end - m_next)};
    }
    void Skip(std::size_t count) noexcept { m_next += count; }
    // The characters in view followed by the one the source keeps back behind them while the reply
    // goes on: what a conversion may look at, but not take, to tell how the view ends.
    std::string_view BufferedWithHeld() const noexcept {
        return {m_next, static_cast<std::size_t>(m_held - m_next)};
    }

    // Brings more of the reply into view behind the characters in view, which stay in view: S_OK
    // when the view grew, S_FALSE when nothing more can come into view this way (the reply ended,
    // or the source holds no room or has no such read), or the source's failure.
    HRESULT ReadOn();

    // Hands the characters read so far back to the source as read.
    HRESULT Sync();

    // The source, synced, for direct reads; the reader then looks at the source afresh.
    IIoBuffer& Source() {
        Sync();
        Forget();
        return m_source;
    }

private:
    HRESULT Refill(char& c);
    void View();
    void Forget() noexcept { m_begin = m_next = m_end = m_held = nullptr; }

    IIoBuffer& m_source;
    const char* m_begin = nullptr;
    const char* m_next = nullptr;
    const char* m_end = nullptr;
    const char* m_held = nullptr;
    bool m_endsMessage = false;
    bool m_fastPath = true;
};

// The first character after any white space, with Next's status; E_UNEXPECTED when the reply
// ends before one. White space that ends the reply is delivered as it is (with S_OK).
inline HRESULT NextAfterSpace(CReplyReader& reader, char& c) {
    HRESULT hr;
    do {
        hr = reader.Next(c);
        if (FAILED(hr)) return hr;
        if (hr == S_REPLY_ENDED) return E_UNEXPECTED;
    } while (IsReplySpace(c) && hr == S_IO_CONTINUE);
    return hr;
}
