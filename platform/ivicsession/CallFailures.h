#pragma once
// The failures that tests set up for the next call of a named function.
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include "IviCSession.h"

namespace ivicsession {

class CCallFailures {
public:
    static CCallFailures& Instance() noexcept;

    // False when the library has no function of that name.
    bool Set(std::string_view function, ViStatus status);
    // The status set for the function's next call, taken; 0 when none is set.
    ViStatus Take(std::string_view function) noexcept;

private:
    CCallFailures() = default;

    std::mutex m_mutex;
    std::map<std::string, ViStatus, std::less<>> m_failures;
};

}  // namespace ivicsession
