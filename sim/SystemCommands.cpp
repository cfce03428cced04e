/*
 * Registers the error query, which pops one error each call, and the per-channel start-up
 * priority, stored as 0 for CC and 1 for CV.
 */
#include "SystemCommands.h"
#include "SettingCommands.h"

namespace qvsim {

void AddSystemCommands(CommandTable& table) {
    table.Add(":SYSTem:ERRor?", WithoutParameters([](InstrumentState& state) -> std::optional<std::string> {
                  return FormatErrorReply(state.PopError());
              }));
    AddChannelKeywordSetting(table, "SYSTem:CONFigure:STARtup:PRIority", &OutputChannel::priority, {"CC", "CV"});
}

}  // namespace qvsim
