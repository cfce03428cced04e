#pragma once
// What the server does after one message: wait, then send the bytes (none: send nothing), or
// close the connection instead.
#include <chrono>
#include <string>

namespace qvsim {

struct Response {
    std::string bytes;
    std::chrono::milliseconds delay{0};
    bool dropConnection = false;
};

}  // namespace qvsim
