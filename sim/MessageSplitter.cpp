#include "MessageSplitter.h"
#include <algorithm>
#include <utility>

namespace qvsim {

namespace {

// A buffer that held a long message shrinks back once it holds less than this.
constexpr std::size_t kRetainedCapacity = 64 * 1024;

}  // namespace

MessageSplitter::MessageSplitter(std::size_t capacity) : m_capacity(std::max<std::size_t>(capacity, 1)) {}

void MessageSplitter::Append(std::string_view bytes) {
    if (m_dropping) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) return;
        m_dropping = false;
        bytes.remove_prefix(end + 1);
    }
    m_buffer.append(bytes);
}

std::optional<MessageSplitter::Piece> MessageSplitter::Next() {
    if (m_dropping) return std::nullopt;
    const std::size_t end = m_buffer.find('\n', m_scanned);
    if (end != std::string::npos) {
        const std::size_t start = std::exchange(m_start, end + 1);
        m_scanned = m_start;
        if (end + 1 - start > m_capacity) return Piece{{}, true};
        return Piece{std::string_view(m_buffer).substr(start, end + 1 - start), false};
    }
    m_scanned = m_buffer.size();
    if (m_buffer.size() - m_start < m_capacity) return std::nullopt;
    // Already as long as the capacity without its line feed: the rest of it goes unread.
    m_buffer.resize(m_start);
    m_scanned = m_start;
    m_dropping = true;
    return Piece{{}, true};
}

std::string_view MessageSplitter::Rest() const { return std::string_view(m_buffer).substr(m_start); }

void MessageSplitter::Compact() {
    m_buffer.erase(0, m_start);
    m_scanned -= m_start;
    m_start = 0;
    if (m_buffer.capacity() > kRetainedCapacity && m_buffer.size() < kRetainedCapacity) m_buffer.shrink_to_fit();
}

}  // namespace qvsim
