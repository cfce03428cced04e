// Cutting a connection's bytes into messages with a small capacity: the same messages, reports of
// messages too long and rest however the bytes arrive, and never more than a message's worth held.
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>
#include "MessageSplitter.h"

namespace simtest {
namespace {

using Pieces = std::vector<std::string>;
// Marks a piece reported as too long, so expected lists can mix such pieces with real messages.
constexpr char kTooLong[] = "(too long)";

// Three ways of feeding the same bytes to the splitter. The cases must give identical results
// under all three.
enum class Delivery { Whole, BytePerRead, LineFeedsOnTheirOwn };

// For LineFeedsOnTheirOwn, "A\nBC" becomes "A", "\n", "BC". Empty input gives one empty read for
// Whole and no reads for the other two.
std::vector<std::string> Deliver(std::string_view input, Delivery delivery) {
    std::vector<std::string> reads;
    if (delivery == Delivery::Whole) {
        reads.emplace_back(input);
    } else if (delivery == Delivery::BytePerRead) {
        for (char c : input) reads.emplace_back(1, c);
    } else {
        for (std::size_t start = 0; start < input.size();) {
            const std::size_t end = input.find('\n', start);
            if (end == std::string_view::npos) {
                reads.emplace_back(input.substr(start));
                break;
            }
            if (end > start) reads.emplace_back(input.substr(start, end - start));
            reads.emplace_back("\n");
            start = end + 1;
        }
    }
    return reads;
}

TEST(MessageSplitterTest, SameMessagesHoweverTheBytesArrive) {
    // With capacity 8, a message of 8 bytes including its line feed fits, as "1234567\n" does.
    // "12345678\n" is 9 bytes and is too long.
    constexpr std::size_t capacity = 8;
    const struct {
        const char* name;
        std::string input;
        Pieces pieces;
        std::string rest;
    } cases[] = {
        {"messages one after another", "*CLS\n*OPC?\n\n", {"*CLS\n", "*OPC?\n", "\n"}, ""},
        {"a message at the capacity", "1234567\n", {"1234567\n"}, ""},
        {"one byte over the capacity", "12345678\n*CLS\n", {kTooLong, "*CLS\n"}, ""},
        {"far over, then a message", "1234567890123456789\nA\n", {kTooLong, "A\n"}, ""},
        {"two too long in a row", "123456789\n123456789\n", {kTooLong, kTooLong}, ""},
        {"a message not ended yet", "A\nBC", {"A\n"}, "BC"},
        {"too long and not ended", "123456789", {kTooLong}, ""},
        {"just below the capacity, not ended", "1234567", {}, "1234567"},
    };
    for (const auto& c : cases) {
        for (Delivery delivery : {Delivery::Whole, Delivery::BytePerRead, Delivery::LineFeedsOnTheirOwn}) {
            SCOPED_TRACE(std::string(c.name) + ", delivery " + std::to_string(static_cast<int>(delivery)));
            qvsim::MessageSplitter splitter(capacity);
            Pieces pieces;
            for (const std::string& read : Deliver(c.input, delivery)) {
                splitter.Append(read);
                // Every complete piece is drained before Compact, as the simulator would drain
                // them.
                while (const auto piece = splitter.Next())
                    pieces.push_back(piece->tooLong ? kTooLong : std::string(piece->message));
                splitter.Compact();
                // Fewer than capacity bytes are ever held. An unterminated run of capacity bytes
                // is already known to be too long, so it is reported and not kept.
                EXPECT_LT(splitter.Held(), capacity);
            }
            EXPECT_EQ(c.pieces, pieces);
            EXPECT_EQ(c.rest, splitter.Rest());
        }
    }
}

// The rest includes the messages not handed out yet, as when a response ends the connection.
TEST(MessageSplitterTest, RestHoldsWhatWasNotHandedOut) {
    qvsim::MessageSplitter splitter(16);
    splitter.Append("A\nB\nC");
    ASSERT_TRUE(splitter.Next());
    // Rest starts after the handed-out "A\n" and still includes the complete "B\n" not yet taken.
    EXPECT_EQ("B\nC", splitter.Rest());
    splitter.Compact();
    // Compact discards the handed-out "A\n", leaving the 3 bytes of "B\nC".
    EXPECT_EQ(3u, splitter.Held());
    EXPECT_EQ("B\n", splitter.Next()->message);
}

}  // namespace
}  // namespace simtest
