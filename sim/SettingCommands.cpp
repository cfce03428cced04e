/*
 * Builds set and query handlers for number, keyword and boolean settings. A setting lives either
 * in each channel, reached through a member pointer into OutputChannel, or in the whole supply,
 * reached through an accessor that returns a reference. Every handler first counts its parameters
 * with TakeParameters, then takes the channels where needed, then parses the value. Each failing
 * step here pushes one error and leaves the handler answering nothing. Set commands answer nothing
 * in any case, and queries answer one formatted value per channel, joined by commas.
 */
#include "SettingCommands.h"
#include <optional>
#include <utility>
#include "ChannelList.h"
#include "ScpiParameters.h"

namespace qvsim {

namespace {

// The keywords come in pairs of short and long form, in order, so a keyword's position divided by
// 2 picks the minimum, maximum or default in LimitNamed.
const std::vector<std::string> kLimitKeywords = {"MIN", "MINIMUM", "MAX", "MAXIMUM", "DEF", "DEFAULT"};

std::optional<double> LimitNamed(std::string_view text, const NumberLimits& limits) {
    const std::optional<int> keyword = ParseKeyword(text, kLimitKeywords);
    if (!keyword) return std::nullopt;
    // For example, MAXIMUM is position 3, and 3 / 2 = 1 gives the maximum; DEF and DEFAULT are
    // positions 4 and 5 and give the default.
    switch (*keyword / 2) {
        case 0: return limits.min;
        case 1: return limits.max;
        default: return limits.byDefault;
    }
}

// The value of a setting command; pushes the error and answers nothing when it is not one.
std::optional<double> TakeValue(InstrumentState& state, std::string_view text, const NumberLimits& limits) {
    // Limit keywords are tried before a number, and the range check below applies to them too.
    std::optional<double> value = LimitNamed(text, limits);
    if (!value) value = ParseNumber(text);
    // When neither form reads, the error is a data type error, not an out-of-range one.
    if (!value) {
        state.PushError(kDataTypeError);
        return std::nullopt;
    }
    // Both ends are inclusive, so the limits themselves are accepted.
    if (*value < limits.min || *value > limits.max) {
        state.PushError(kDataOutOfRange);
        return std::nullopt;
    }
    return value;
}

std::optional<int> TakeKeyword(InstrumentState& state, std::string_view text,
                               const std::vector<std::string>& keywords) {
    const std::optional<int> keyword = ParseKeyword(text, keywords);
    if (!keyword) state.PushError(kIllegalParameterValue);
    return keyword;
}

// The limit a query asks for; pushes the error and answers nothing when the text names none.
std::optional<double> TakeLimit(InstrumentState& state, std::string_view text, const NumberLimits& limits) {
    // Queries accept only the limit keywords, never a number; any other text is an illegal
    // parameter value.
    const std::optional<double> limit = LimitNamed(text, limits);
    if (!limit) state.PushError(kIllegalParameterValue);
    return limit;
}

}  // namespace

std::optional<std::vector<std::string_view>> TakeParameters(InstrumentState& state, std::string_view parameters,
                                                            std::size_t min, std::size_t max) {
    std::vector<std::string_view> split = SplitParameters(parameters);
    // The counts are checked before any content is read. For example, one parameter where two are
    // needed pushes a missing parameter, and three push parameter not allowed.
    if (split.size() < min) {
        state.PushError(kMissingParameter);
        return std::nullopt;
    }
    if (split.size() > max) {
        state.PushError(kParameterNotAllowed);
        return std::nullopt;
    }
    return split;
}

void AddChannelNumberSetting(CommandTable& table, std::string_view header, double OutputChannel::*setting,
                             LimitsOf limits) {
    table.Add(header,
              [setting, limits](InstrumentState& state, std::string_view parameters) -> std::optional<std::string> {
                  // The value comes first and the channels second, but the channels are taken
                  // first, so the value is never read when the channel list fails.
                  const auto split = TakeParameters(state, parameters, 2, 2);
                  if (!split) return std::nullopt;
                  const auto channels = TakeChannels(state, (*split)[1]);
                  if (!channels) return std::nullopt;
                  // The limits are computed from the present supply on each call.
                  const std::optional<double> value = TakeValue(state, (*split)[0], limits(state.Supply()));
                  if (!value) return std::nullopt;
                  // The value is written only after every check has passed, so a failure leaves
                  // all listed channels unchanged.
                  for (int channel : *channels) state.Supply().Channel(channel).*setting = *value;
                  return std::nullopt;
              });
    table.Add(std::string(header) + "?",
              [setting, limits](InstrumentState& state, std::string_view parameters) -> std::optional<std::string> {
                  // The query takes the channels alone, or a limit keyword followed by the
                  // channels; the channels are always the last parameter.
                  const auto split = TakeParameters(state, parameters, 1, 2);
                  if (!split) return std::nullopt;
                  const auto channels = TakeChannels(state, split->back());
                  if (!channels) return std::nullopt;
                  std::optional<double> limit;
                  if (split->size() == 2) {
                      limit = TakeLimit(state, split->front(), limits(state.Supply()));
                      if (!limit) return std::nullopt;
                  }
                  std::vector<std::string> replies;
                  // A requested limit replaces every channel's value, so MAX with two channels
                  // answers the same maximum twice.
                  for (int channel : *channels)
                      replies.push_back(FormatNumber(limit ? *limit : state.Supply().Channel(channel).*setting));
                  return JoinReplies(replies);
              });
}

void AddChannelKeywordSetting(CommandTable& table, std::string_view header, int OutputChannel::*setting,
                              std::vector<std::string> keywords) {
    table.Add(header,
              [setting, keywords](InstrumentState& state, std::string_view parameters) -> std::optional<std::string> {
                  const auto split = TakeParameters(state, parameters, 2, 2);
                  if (!split) return std::nullopt;
                  const auto channels = TakeChannels(state, (*split)[1]);
                  if (!channels) return std::nullopt;
                  const std::optional<int> keyword = TakeKeyword(state, (*split)[0], keywords);
                  if (!keyword) return std::nullopt;
                  // The channel stores the keyword's position in the list, not its text.
                  for (int channel : *channels) state.Supply().Channel(channel).*setting = *keyword;
                  return std::nullopt;
              });
    table.Add(
        std::string(header) + "?",
        [setting, keywords](InstrumentState& state, std::string_view parameters) -> std::optional<std::string> {
            const auto split = TakeParameters(state, parameters, 1, 1);
            if (!split) return std::nullopt;
            const auto channels = TakeChannels(state, split->front());
            if (!channels) return std::nullopt;
            std::vector<std::string> replies;
            for (int channel : *channels)
                replies.push_back(keywords.at(static_cast<std::size_t>(state.Supply().Channel(channel).*setting)));
            return JoinReplies(replies);
        });
}

void AddNumberSetting(CommandTable& table, std::string_view header, std::function<double&(PowerSupply&)> setting,
                      LimitsOf limits) {
    table.Add(header,
              [setting, limits](InstrumentState& state, std::string_view parameters) -> std::optional<std::string> {
                  const auto split = TakeParameters(state, parameters, 1, 1);
                  if (!split) return std::nullopt;
                  const std::optional<double> value = TakeValue(state, split->front(), limits(state.Supply()));
                  // No setting changes on a bad value, and TakeValue has already pushed the error.
                  if (value) setting(state.Supply()) = *value;
                  return std::nullopt;
              });
    table.Add(std::string(header) + "?",
              [setting, limits](InstrumentState& state, std::string_view parameters) -> std::optional<std::string> {
                  // No parameter asks for the present value; one parameter asks for a named limit.
                  const auto split = TakeParameters(state, parameters, 0, 1);
                  if (!split) return std::nullopt;
                  if (split->empty()) return FormatNumber(setting(state.Supply()));
                  const std::optional<double> limit = TakeLimit(state, split->front(), limits(state.Supply()));
                  if (!limit) return std::nullopt;
                  return FormatNumber(*limit);
              });
}

void AddKeywordSetting(CommandTable& table, std::string_view header, std::function<int&(PowerSupply&)> setting,
                       std::vector<std::string> keywords) {
    table.Add(header,
              [setting, keywords](InstrumentState& state, std::string_view parameters) -> std::optional<std::string> {
                  const auto split = TakeParameters(state, parameters, 1, 1);
                  if (!split) return std::nullopt;
                  const std::optional<int> keyword = TakeKeyword(state, split->front(), keywords);
                  // On an unknown keyword the stored position is left as it was.
                  if (keyword) setting(state.Supply()) = *keyword;
                  return std::nullopt;
              });
    table.Add(std::string(header) + "?",
              WithoutParameters([setting, keywords](InstrumentState& state) -> std::optional<std::string> {
                  return keywords.at(static_cast<std::size_t>(setting(state.Supply())));
              }));
}

void AddSwitchSetting(CommandTable& table, std::string_view header, std::function<bool&(PowerSupply&)> setting) {
    table.Add(header, [setting](InstrumentState& state, std::string_view parameters) -> std::optional<std::string> {
        const auto split = TakeParameters(state, parameters, 1, 1);
        if (!split) return std::nullopt;
        const std::optional<bool> value = ParseBoolean(split->front());
        if (!value) {
            state.PushError(kIllegalParameterValue);
            return std::nullopt;
        }
        // The value is stored as given, and the query answers ON or OFF even when it was set with
        // 1 or 0.
        setting(state.Supply()) = *value;
        return std::nullopt;
    });
    table.Add(std::string(header) + "?",
              WithoutParameters([setting](InstrumentState& state) -> std::optional<std::string> {
                  return setting(state.Supply()) ? "ON" : "OFF";
              }));
}

}  // namespace qvsim
