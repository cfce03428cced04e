#include "CommandTable.h"
#include <utility>
#include "ProgramMessage.h"

namespace qvsim {

void CommandTable::Add(std::string_view pattern, CommandHandler handler) {
    m_rows.push_back({HeaderPattern(pattern), std::move(handler)});
}

std::optional<std::string> CommandTable::Execute(InstrumentState& state, std::string_view unit) const {
    const ProgramUnit parsed = ParseProgramUnit(unit);
    for (const Row& row : m_rows) {
        if (row.pattern.Matches(parsed.header)) return row.handler(state, parsed.parameters);
    }
    state.PushError(kUndefinedHeader);
    return std::nullopt;
}

CommandHandler WithoutParameters(std::function<std::optional<std::string>(InstrumentState&)> handler) {
    return [handler = std::move(handler)](InstrumentState& state,
                                          std::string_view parameters) -> std::optional<std::string> {
        if (!parameters.empty()) {
            state.PushError(kParameterNotAllowed);
            return std::nullopt;
        }
        return handler(state);
    };
}

}  // namespace qvsim
