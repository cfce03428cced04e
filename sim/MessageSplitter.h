#pragma once
// Cuts the byte stream of one connection into program messages at line feeds, holding at most a
// fixed number of bytes of a message that has not ended yet. A message longer than that is
// dropped as it arrives, up to and including its line feed, and reported once, so that a client
// that never sends a line feed cannot make the instrument hold its data.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qvsim {

class MessageSplitter {
public:
    // capacity: the longest message kept, its line feed included; at least 1.
    explicit MessageSplitter(std::size_t capacity);

    void Append(std::string_view bytes);

    struct Piece {
        // Empty when the message was too long; its bytes are gone then.
        std::string_view message;
        bool tooLong = false;
    };
    // The next message with its line feed, or the report of one that is too long, in the order
    // they arrived; nothing until more bytes come. A message stays valid until the next Append
    // or Compact.
    std::optional<Piece> Next();
    // The bytes not handed out yet: messages Next has still to give, then a message not ended.
    // Empty while a message too long is being dropped.
    std::string_view Rest() const;
    // Bytes held, handed out or not, until the next Compact.
    std::size_t Held() const { return m_buffer.size(); }
    // Drops the messages handed out, and gives back the memory a long message needed.
    void Compact();

private:
    const std::size_t m_capacity;
    std::string m_buffer;
    // Where the bytes not handed out begin, and how far they are known to hold no line feed.
    std::size_t m_start = 0;
    std::size_t m_scanned = 0;
    bool m_dropping = false;
};

}  // namespace qvsim
