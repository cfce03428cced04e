/*
 * Registers the two per-channel summary queries; the channel is the header's numeric suffix, and
 * both share one handler that differs only in the PowerSupply member it calls.
 */
#include "StatusCommands.h"
#include <string>

namespace qvsim {

namespace {

SuffixedCommandHandler Summary(unsigned (PowerSupply::*summary)(int) const) {
    return
        [summary](InstrumentState& state, unsigned channel, std::string_view parameters) -> std::optional<std::string> {
            if (!parameters.empty()) {
                state.PushError(kParameterNotAllowed);
                return std::nullopt;
            }
            const PowerSupply& supply = state.Supply();
            // Rejects channel 0 and any channel above the model's count, e.g. suffix 4 on a
            // three-channel model.
            if (channel > static_cast<unsigned>(supply.ChannelCount()) || channel == 0) {
                state.PushError(kHeaderSuffixOutOfRange);
                return std::nullopt;
            }
            // Answers the summary bits as a decimal integer.
            return std::to_string((supply.*summary)(static_cast<int>(channel)));
        };
}

}  // namespace

void AddStatusCommands(CommandTable& table) {
    table.AddWithSuffix("STATus:OPERation:INSTrument:ISUMmary#?", Summary(&PowerSupply::OperationSummary));
    table.AddWithSuffix("STATus:QUEStionable:INSTrument:ISUMmary#?", Summary(&PowerSupply::QuestionableSummary));
}

}  // namespace qvsim
