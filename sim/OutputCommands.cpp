/*
 * Registers the output subsystem's headers in a command table. Two handlers of its own switch and
 * report outputs by channel, one lambda switches every output on and one clears protection trips.
 * The rest are built by the generic setting helpers over fields of each channel or of the
 * all-outputs settings. Every handler works on the instrument state's supply and reports failures
 * by pushing errors onto that state.
 */
#include "OutputCommands.h"
#include <string>
#include <vector>
#include "ChannelList.h"
#include "ScpiParameters.h"
#include "SettingCommands.h"

namespace qvsim {

namespace {

constexpr double kDelayMax = 1000.0;
constexpr double kWatchdogMax = 3600.0;

// The delay limits ignore the supply, so every model gets the same range for both the on delay and
// the off delay.
NumberLimits DelayLimits(const PowerSupply&) { return {0.0, kDelayMax, 0.0}; }

// A tripped output stays off until its protection is cleared.
std::optional<std::string> SwitchOutputs(InstrumentState& state, std::string_view parameters) {
    // The form is the state word and then the channels; the value is never read when the count or
    // the channel list fails.
    const auto split = TakeParameters(state, parameters, 2, 2);
    if (!split) return std::nullopt;
    const auto channels = TakeChannels(state, (*split)[1]);
    if (!channels) return std::nullopt;
    const std::optional<bool> enabled = ParseBoolean((*split)[0]);
    if (!enabled) {
        state.PushError(kIllegalParameterValue);
        return std::nullopt;
    }
    bool refused = false;
    // The call comes before the ||, so every listed channel is tried even after one refuses; the
    // others still switch, and at most one settings conflict is pushed for the whole list.
    for (int channel : *channels) refused = !state.Supply().SetEnabled(channel, *enabled) || refused;
    if (refused) state.PushError(kSettingsConflict);
    return std::nullopt;
}

std::optional<std::string> AnswerOutputs(InstrumentState& state, std::string_view parameters) {
    const auto split = TakeParameters(state, parameters, 1, 1);
    if (!split) return std::nullopt;
    const auto channels = TakeChannels(state, split->front());
    if (!channels) return std::nullopt;
    std::vector<std::string> replies;
    // Each listed channel answers 1 or 0 in list order, so channel 1 on and channel 2 off gives
    // 1,0; the switch settings answer ON or OFF instead.
    for (int channel : *channels) replies.push_back(state.Supply().Channel(channel).enabled ? "1" : "0");
    return JoinReplies(replies);
}

}  // namespace

void AddOutputCommands(CommandTable& table) {
    table.Add("OUTPut", SwitchOutputs);
    table.Add("OUTPut?", AnswerOutputs);
    // Switches on each channel from 1 to the count, with the same refusal rule and the same single
    // conflict error as OUTPut.
    table.Add("OUTPut:ALL", WithoutParameters([](InstrumentState& state) -> std::optional<std::string> {
                  bool refused = false;
                  for (int channel = 1; channel <= state.Supply().ChannelCount(); ++channel)
                      refused = !state.Supply().SetEnabled(channel, true) || refused;
                  if (refused) state.PushError(kSettingsConflict);
                  return std::nullopt;
              }));
    AddSwitchSetting(table, "OUTPut:DELay", [](PowerSupply& supply) -> bool& { return supply.Outputs().delayEnabled; });
    AddChannelNumberSetting(table, "OUTPut:DELay:ON", &OutputChannel::onDelay, DelayLimits);
    AddChannelNumberSetting(table, "OUTPut:DELay:OFF", &OutputChannel::offDelay, DelayLimits);
    AddChannelKeywordSetting(table, "OUTPut:RISE:TIME", &OutputChannel::rise, {"SLOW", "FAST"});
    // Clears the trips of all channels but switches none back on, so OUTPut is still needed
    // afterwards.
    table.Add("OUTPut:PROTection:CLEar", WithoutParameters([](InstrumentState& state) -> std::optional<std::string> {
                  state.Supply().ClearProtection();
                  return std::nullopt;
              }));
    AddKeywordSetting(table, "OUTPut:PROTection:ISOlation",
                      [](PowerSupply& supply) -> int& { return supply.Outputs().isolation; }, {"SELF", "ALL"});
    AddNumberSetting(
        table, "OUTPut:PROTection:WDOG",
        [](PowerSupply& supply) -> double& { return supply.Outputs().watchdogSeconds; },
        [](const PowerSupply&) {
            return NumberLimits{0.0, kWatchdogMax, 0.0};
        });
}

}  // namespace qvsim
