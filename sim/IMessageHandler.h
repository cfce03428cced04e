#pragma once
// What the loopback server reports to the instrument behind it. Called on the server's thread.
#include <string_view>
#include "Response.h"

namespace qvsim {

class IMessageHandler {
public:
    virtual void OnConnected() = 0;
    // One message as received, ending with its line feed.
    virtual Response OnMessage(std::string_view message) = 0;
    // A message longer than the server's capacity arrived, in its place; its bytes are dropped.
    virtual void OnMessageTooLong() = 0;
    // The connection is closed; the bytes received but not handed on as messages (after the last
    // line feed, or after a message whose response ended the connection) come along unused.
    virtual void OnDisconnected(std::string_view unterminated) = 0;

protected:
    ~IMessageHandler() = default;
};

}  // namespace qvsim
