#include "SystemCommands.h"

namespace qvsim {

void AddSystemCommands(CommandTable& table) {
    table.Add(":SYSTem:ERRor?", WithoutParameters([](InstrumentState& state) -> std::optional<std::string> {
                  return FormatErrorReply(state.PopError());
              }));
}

}  // namespace qvsim
