/*
 * Keeps one process-wide map, guarded by a mutex, from exported function name to a pending failure
 * status. Set arms or withdraws a failure and Take consumes it, so each armed failure answers
 * exactly one call.
 */
#include "CallFailures.h"

#include <algorithm>
#include <iterator>

namespace ivicsession {

namespace {

// The only names Set accepts; any other name is refused rather than stored as a failure no call
// would ever take.
constexpr std::string_view FunctionNames[] = {
    "IviSession_New",  "IviSession_Dispose",  "IviSession_SetDataPtr", "IviSession_GetDataPtr",
    "IviSession_Lock", "IviSession_Unlock",   "IviSession_SetError",   "IviSession_GetError",
    "IviSession_ClearError",
};

}  // namespace

CCallFailures& CCallFailures::Instance() noexcept {
    static CCallFailures failures;
    return failures;
}

bool CCallFailures::Set(std::string_view function, ViStatus status) {
    if (std::find(std::begin(FunctionNames), std::end(FunctionNames), function) == std::end(FunctionNames))
        return false;
    std::lock_guard lock(m_mutex);
    // Status 0 withdraws a pending failure instead of storing a success.
    if (status == VI_SUCCESS)
        m_failures.erase(std::string(function));
    else
        m_failures[std::string(function)] = status;
    return true;
}

ViStatus CCallFailures::Take(std::string_view function) noexcept {
    std::lock_guard lock(m_mutex);
    // Returns early for an empty map, before the lookup.
    if (m_failures.empty()) return VI_SUCCESS;
    const auto found = m_failures.find(function);
    if (found == m_failures.end()) return VI_SUCCESS;
    const ViStatus status = found->second;
    m_failures.erase(found);
    return status;
}

}  // namespace ivicsession
