/*
 * Keeps an ordered list of header patterns, each with its handler, and runs a program unit through
 * the first row whose pattern matches the unit's header. Plain handlers are wrapped into the
 * suffixed form, so every row is stored and called the same way. Rows are tried in the order they
 * were added, so an earlier pattern that also matches hides a later one.
 */
#include "CommandTable.h"
#include <utility>
#include "ProgramMessage.h"

namespace qvsim {

void CommandTable::Add(std::string_view pattern, CommandHandler handler) {
    // The suffix is discarded, so a plain handler on a pattern with "#" still matches suffixed
    // headers but never sees the number.
    AddWithSuffix(pattern, [handler = std::move(handler)](InstrumentState& state, unsigned,
                                                          std::string_view parameters) {
        return handler(state, parameters);
    });
}

void CommandTable::AddWithSuffix(std::string_view pattern, SuffixedCommandHandler handler) {
    m_rows.push_back({HeaderPattern(pattern), std::move(handler)});
}

std::optional<std::string> CommandTable::Execute(InstrumentState& state, std::string_view unit) const {
    const ProgramUnit parsed = ParseProgramUnit(unit);
    for (const Row& row : m_rows) {
        if (const std::optional<unsigned> suffix = row.pattern.Match(parsed.header))
            return row.handler(state, *suffix, parsed.parameters);
    }
    // An empty table also ends up here; the unit gets no reply, only a queued error.
    state.PushError(kUndefinedHeader);
    return std::nullopt;
}

CommandHandler WithoutParameters(std::function<std::optional<std::string>(InstrumentState&)> handler) {
    return [handler = std::move(handler)](InstrumentState& state,
                                          std::string_view parameters) -> std::optional<std::string> {
        // The wrapped handler does not run at all, so a rejected unit changes no state.
        if (!parameters.empty()) {
            state.PushError(kParameterNotAllowed);
            return std::nullopt;
        }
        return handler(state);
    };
}

}  // namespace qvsim
