#include "formattedio/ReplyReader.h"

HRESULT CReplyReader::Unread() {
    if (m_next != m_begin) {
        --m_next;
        return S_OK;
    }
    // The character came from the source itself, before the bytes now in view.
    Forget();
    return m_source.UnreadChar();
}

HRESULT CReplyReader::Sync() {
    const long taken = static_cast<long>(m_next - m_begin);
    m_begin = m_next;
    return taken > 0 ? m_source.ConsumeBuffered(taken) : S_OK;
}

HRESULT CReplyReader::ReadOn() {
    if (!m_fastPath || m_endsMessage || m_begin == nullptr) return S_FALSE;
    HRESULT hr = Sync();
    if (FAILED(hr)) return hr;
    const std::size_t inView = Buffered().size();
    hr = m_source.ReadOnBehindHeld();
    if (FAILED(hr)) {
        // The source may have moved what it holds.
        Forget();
        return hr == E_NOTIMPL ? S_FALSE : hr;
    }
    // Even when nothing came, the source may have moved what it holds.
    View();
    return Buffered().size() > inView ? S_OK : S_FALSE;
}

// Takes the bytes the source holds as the view.
void CReplyReader::View() {
    const char* data = nullptr;
    long count = 0;
    if (m_source.PeekBuffered(&data, &count, &m_endsMessage) != S_OK) {
        m_fastPath = false;
        Forget();
        return;
    }
    m_begin = m_next = data;
    m_held = data + count;
    // While the message goes on, the last byte held is left to the source, whose read of it tells
    // whether the reply ends there.
    if (count > 0 && !m_endsMessage) --count;
    m_end = data + count;
}

HRESULT CReplyReader::Refill(char& c) {
    HRESULT hr = Sync();
    if (FAILED(hr)) return hr;
    Forget();
    // Nothing buffered: one character through the source, which refills itself from the device.
    long actual = 0;
    hr = m_source.Read(&c, 1, &actual, false);
    if (FAILED(hr)) return hr;
    if (actual == 0) return S_REPLY_ENDED;
    if (m_fastPath && hr == S_IO_CONTINUE) View();
    return hr;
}
