#pragma once
// What the server does after one message: wait, then send the bytes (none: send nothing), or
// close the connection instead. The bytes may leave in two parts, the second a while after the
// first; the server answers no other message in between.
#include <chrono>
#include <string>

namespace qvsim {

struct Response {
    std::string bytes;
    std::chrono::milliseconds delay{0};
    // Bytes from here on leave restDelay after the ones before them.
    std::size_t restFrom = std::string::npos;
    std::chrono::milliseconds restDelay{0};
    bool dropConnection = false;
};

}  // namespace qvsim
