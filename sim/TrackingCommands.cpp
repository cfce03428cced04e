/*
 * Registers the tracking commands. Most are generic settings on the supply's tracking record;
 * three handlers here cover the base channel and per-channel sync. On bad input each pushes an
 * SCPI error, answers nothing and changes nothing. Absolute offsets range from minus to plus the
 * rating, and ratio factors from 0 to kRatioMax with default 1.
 */
#include "TrackingCommands.h"
#include <cmath>
#include <string>
#include <vector>
#include "ChannelList.h"
#include "ScpiParameters.h"
#include "SettingCommands.h"

namespace qvsim {

namespace {

// Upper limit of both ratio factors.
constexpr double kRatioMax = 10.0;

// Takes exactly one number; a non-number is "Data type error".
std::optional<std::string> SetBaseChannel(InstrumentState& state, std::string_view parameters) {
    const auto split = TakeParameters(state, parameters, 1, 1);
    if (!split) return std::nullopt;
    const std::optional<double> value = ParseNumber(split->front());
    if (!value) {
        state.PushError(kDataTypeError);
        return std::nullopt;
    }
    // Decimal numbers are rounded to the integer the setting takes.
    const double channel = std::round(*value);
    // std::round rounds halves away from zero: on three channels 2.4 gives 2, 0.6 gives 1, and 3.5
    // gives 4, which is rejected.
    if (channel < 1.0 || channel > state.Supply().ChannelCount()) {
        state.PushError(kDataOutOfRange);
        return std::nullopt;
    }
    state.Supply().TrackingSettings().baseChannel = static_cast<int>(channel);
    return std::nullopt;
}

std::optional<std::string> SetSync(InstrumentState& state, std::string_view parameters) {
    const auto split = TakeParameters(state, parameters, 2, 2);
    if (!split) return std::nullopt;
    // The channel list is checked before the ON|OFF word, so a bad list is reported ahead of a bad
    // word, and no channel changes unless both parse; every listed channel then takes the same
    // value.
    const auto channels = TakeChannels(state, (*split)[1]);
    if (!channels) return std::nullopt;
    const std::optional<bool> synced = ParseBoolean((*split)[0]);
    if (!synced) {
        state.PushError(kIllegalParameterValue);
        return std::nullopt;
    }
    for (int channel : *channels) state.Supply().Channel(channel).synced = *synced;
    return std::nullopt;
}

std::optional<std::string> AnswerSync(InstrumentState& state, std::string_view parameters) {
    const auto split = TakeParameters(state, parameters, 1, 1);
    if (!split) return std::nullopt;
    // One "1" or "0" per listed channel in list order; with channels 1 and 3 listed and only 1
    // synced, the answer holds 1 then 0.
    const auto channels = TakeChannels(state, split->front());
    if (!channels) return std::nullopt;
    std::vector<std::string> replies;
    for (int channel : *channels) replies.push_back(state.Supply().Channel(channel).synced ? "1" : "0");
    return JoinReplies(replies);
}

}  // namespace

void AddTrackingCommands(CommandTable& table) {
    // AddSwitchSetting answers ON or OFF; the mode is held as 0 for RAT and 1 for ABS.
    AddSwitchSetting(table, "TRACk", [](PowerSupply& supply) -> bool& { return supply.TrackingSettings().enabled; });
    AddKeywordSetting(table, "TRACk:MODE", [](PowerSupply& supply) -> int& { return supply.TrackingSettings().mode; },
                      {"RAT", "ABS"});
    table.Add("TRACk:BASE:CHANnel", SetBaseChannel);
    table.Add("TRACk:BASE:CHANnel?", WithoutParameters([](InstrumentState& state) -> std::optional<std::string> {
                  return std::to_string(state.Supply().TrackingSettings().baseChannel);
              }));
    // Takes no parameters and answers nothing; AnchorBase sets the base voltage and current that
    // "TRACk:BASE?" reports.
    table.Add("TRACk:BASE:ANCHor", WithoutParameters([](InstrumentState& state) -> std::optional<std::string> {
                  state.Supply().AnchorBase();
                  return std::nullopt;
              }));
    // Voltage first, then current, separated by a comma.
    table.Add("TRACk:BASE?", WithoutParameters([](InstrumentState& state) -> std::optional<std::string> {
                  const Tracking& tracking = state.Supply().TrackingSettings();
                  return FormatNumber(tracking.baseVoltage) + "," + FormatNumber(tracking.baseCurrent);
              }));
    AddNumberSetting(
        table, "TRACk:ABSolute:VOLTage",
        [](PowerSupply& supply) -> double& { return supply.TrackingSettings().absoluteVoltage; },
        [](const PowerSupply& supply) {
            // Offsets may be negative: with a voltage rating of 30 the range is -30 to 30, default
            // 0.
            return NumberLimits{-supply.Ratings().voltageMax, supply.Ratings().voltageMax, 0.0};
        });
    AddNumberSetting(
        table, "TRACk:ABSolute:CURRent",
        [](PowerSupply& supply) -> double& { return supply.TrackingSettings().absoluteCurrent; },
        [](const PowerSupply& supply) {
            return NumberLimits{-supply.Ratings().currentMax, supply.Ratings().currentMax, 0.0};
        });
    AddNumberSetting(
        table, "TRACk:RATio:VOLTage",
        [](PowerSupply& supply) -> double& { return supply.TrackingSettings().ratioVoltage; },
        [](const PowerSupply&) {
            return NumberLimits{0.0, kRatioMax, 1.0};
        });
    AddNumberSetting(
        table, "TRACk:RATio:CURRent",
        [](PowerSupply& supply) -> double& { return supply.TrackingSettings().ratioCurrent; },
        [](const PowerSupply&) {
            return NumberLimits{0.0, kRatioMax, 1.0};
        });
    // Both the command and the query take a channel list.
    table.Add("TRACk:SYNC", SetSync);
    table.Add("TRACk:SYNC?", AnswerSync);
}

}  // namespace qvsim
