#include "CommonCommands.h"

namespace qvsim {

void AddCommonCommands(CommandTable& table) {
    table.Add("*IDN?", WithoutParameters([](InstrumentState& state) -> std::optional<std::string> {
                  return state.Identity();
              }));
    table.Add("*CLS", WithoutParameters([](InstrumentState& state) -> std::optional<std::string> {
                  state.ClearStatus();
                  return std::nullopt;
              }));
    table.Add("*ESR?", WithoutParameters([](InstrumentState& state) -> std::optional<std::string> {
                  return std::to_string(state.ReadEventStatus());
              }));
    // A reset restores the output settings only; the status register, the error queue and the
    // loads stay.
    table.Add("*RST", WithoutParameters([](InstrumentState& state) -> std::optional<std::string> {
                  state.Supply().Reset();
                  return std::nullopt;
              }));
    // Every operation completes before the next unit runs.
    table.Add("*OPC?", WithoutParameters([](InstrumentState&) -> std::optional<std::string> {
                  return "1";
              }));
    table.Add("*TST?", WithoutParameters([](InstrumentState& state) -> std::optional<std::string> {
                  return std::to_string(state.SelfTestResult());
              }));
}

}  // namespace qvsim
