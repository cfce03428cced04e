/*
 * Holds a node's command, and optionally its response format, for the lifetime of a
 * CPushedCommand, popping both in the destructor.
 */
#include "dcpwr/MemberCommand.h"

CPushedCommand::CPushedCommand(CNode& node, std::string command, const char* responseFormat) : m_node(node) {
    m_node.PushCommand(std::move(command));
    if (!responseFormat) return;
    try {
        m_node.PushResponseFormat(responseFormat);
    } catch (...) {
        m_node.PopCommand();
        throw;
    }
    m_responsePushed = true;
}

CPushedCommand::~CPushedCommand() {
    m_node.PopCommand();
    if (m_responsePushed) m_node.PopResponseFormat();
}
