#pragma once
// The command step of a DC power member body, inside the method frame: the member's command is
// formatted into a string with the root driver's enum formatter (so that enum values become the
// current model's keywords), pushed on the node's command stack, and for a query the response
// format is pushed, unformatted, on its response-format stack; the implementation runs only when
// the formatting succeeded, and both entries are popped again on every path, so the stacks are
// empty between calls. A channel's command takes the channel number as its last argument:
//     return RunMemberCommand(*this, formatter, "VOLT %0.15lg,(@%d)", nullptr,
//                             [&] { return IIviDCPwrOutput_put_VoltageLevel(val); }, val, channel);
#include <windows.h>
#include <string>
#include <utility>
#include "core/IEnumFormatter.h"
#include "core/Node.h"
#include "formattedio/FormatToString.h"

// The node's current command, and a query's response format, for the scope.
class CPushedCommand {
public:
    // Raises std::bad_alloc when a stack cannot grow; what was pushed is popped again.
    CPushedCommand(CNode& node, std::string command, const char* responseFormat);
    CPushedCommand(const CPushedCommand&) = delete;
    CPushedCommand& operator=(const CPushedCommand&) = delete;
    ~CPushedCommand();

private:
    CNode& m_node;
    bool m_responsePushed = false;
};

// responseFormat is null for a member that reads no reply. The result is the formatting's failure
// or the implementation's result.
template <class Implementation, class... Values>
HRESULT RunMemberCommand(CNode& node, IEnumFormatter* formatter, const char* command, const char* responseFormat,
                         Implementation&& implementation, const Values&... values) {
    std::string text;
    HRESULT result = FormatToString(text, formatter, command, values...);
    CPushedCommand pushed(node, std::move(text), responseFormat);
    if (SUCCEEDED(result)) result = implementation();
    return result;
}
