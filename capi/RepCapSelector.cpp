/*
 * Turns a repeated-capability selector into a list of paths, each path holding one name per level.
 * Colons split levels, commas split the elements of a level, and a bracketed level keeps its
 * elements together as alternatives. Outside brackets every further element first turns the levels
 * gathered so far into paths. Each element is one name or, when allowed, a numbered range expanded
 * into names. Paths are the cross product of the level names, bounded by MaxNames, all with the
 * same number of levels, and checked for repeats.
 */
#include "capi/RepCapSelector.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <set>
#include "PatternMatch.h"
#include "capi/IviCSessionLibrary.h"
#include "capi/SelectorGrammar.h"
#include "capi/StatusTables.h"

namespace {

constexpr const char* BadlyFormedText = "The repeated capability selector is badly-formed.";
constexpr const char* InvalidRangeText = "Invalid range specified in repeated capability selector.";
constexpr const char* InvalidLevelsText =
    "Invalid or inconsistent number of levels specified in repeated capability selector.";

// Records a selector error; the session library's own failure, if any, is what the caller gets.
ViStatus RecordSelectorError(ViSession vi, ViStatus code, const char* text) {
    // When SetError itself fails, its status replaces the selector error code.
    const ViStatus recorded = IviCSessionLibrary().SetError(vi, code, text);
    return recorded != VI_SUCCESS ? recorded : code;
}

// Space, tab, line feed, vertical tab, form feed and carriage return, with no dependence on the C
// locale.
bool IsWhiteSpace(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view text) noexcept {
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Calls each(token) for the tokens between separators; empty tokens are skipped. Stops at the
// first non-zero status and returns it.
template <class Each>
ViStatus ForEachToken(std::string_view text, char separator, Each&& each) {
    // Consecutive or trailing separators give empty tokens, which are skipped; e.g. "a,,b," yields
    // "a" and "b".
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t stop = text.find(separator, start);
        if (stop == std::string_view::npos) stop = text.size();
        if (stop > start) {
            // Any non-zero status ends the walk, warnings included.
            if (const ViStatus status = each(text.substr(start, stop - start))) return status;
        }
        start = stop + 1;
    }
    return VI_SUCCESS;
}

// Digits as a signed 32-bit number; false when it does not fit.
bool ReadNumber(std::string_view digits, std::int32_t& number) noexcept {
    // The whole text must be digits of one number: an optional leading minus is accepted, a plus
    // sign or spaces are not.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return error == std::errc() && end == digits.data() + digits.size();
}

// Only ASCII letters are folded, so the comparison does not depend on the locale.
char AsciiLower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the second prefix is the start of the first, ignoring case.
bool IsPrefixStart(std::string_view first, std::string_view second) noexcept {
    // E.g. first "Output" and second "out" gives true; second "outputs" gives false because it is
    // longer.
    if (second.size() > first.size()) return false;
    return std::equal(second.begin(), second.end(), first.begin(),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

}  // namespace

// A null selector is kept as an empty one.
RepCapSelector::RepCapSelector(const char* selector) : m_selector(selector ? selector : "") {}

ViStatus RepCapSelector::Parse(ViSession vi, bool manyChannels) {
    // Only the first call parses; later calls return VI_SUCCESS and leave m_paths as the first
    // call left them.
    if (m_parsed) return VI_SUCCESS;
    m_parsed = true;
    if (m_selector.empty()) {
        // An empty selector yields one path holding a single empty name.
        m_paths.push_back(Path{std::string()});
        return VI_SUCCESS;
    }
    LevelList levels;
    // Each colon-separated token opens a new level before its elements are read, so a bracketed
    // level collects all its names in that one level.
    ViStatus status = ForEachToken(m_selector, ':', [&](std::string_view token) -> ViStatus {
        levels.emplace_back();
        token = Trim(token);
        bool group = false;
        if (!token.empty() && token.front() == '[') {
            // A lone "[" or a token opening with "[" but not closed by "]" is badly formed.
            if (token.size() < 2 || token.back() != ']') return RecordSelectorError(vi, IVI_ERROR_BADLY_FORMED_SELECTOR, BadlyFormedText);
            token = token.substr(1, token.size() - 2);
            group = true;
        }
        std::size_t position = 0;
        return ForEachToken(token, ',', [&](std::string_view element) {
            return ExpandElement(vi, element, group, position++, levels, manyChannels);
        });
    });
    if (status != VI_SUCCESS) return status;
    // Colons only: no level at all.
    if (levels.empty()) return UnlistedFailure;
    // The path gathered last must have as many levels as the paths flushed earlier.
    if (!m_paths.empty() && m_paths.front().size() != levels.size())
        return RecordSelectorError(vi, IVI_ERROR_INVALID_NUMBER_OF_LEVELS_IN_SELECTOR, InvalidLevelsText);
    status = ExpandLevels(vi, levels);
    if (status != VI_SUCCESS) return status;
    // Duplicates are checked only after every path has been made.
    return CheckDuplicates(vi);
}

ViStatus RepCapSelector::ExpandElement(ViSession vi, std::string_view element, bool group, std::size_t position,
                                       LevelList& levels, bool manyChannels) {
    // Outside a group, each further element of a list starts a path of its own.
    if (position > 0 && !group) {
        if (const ViStatus status = FlushPaths(vi, levels)) return status;
        levels.clear();
        levels.emplace_back();
    }
    const atl::CPatternMatcher* grammar = nullptr;
    // A failure to obtain the grammar is returned as is, with no selector error recorded.
    if (const ViStatus status = GetSelectorGrammar(grammar)) return status;
    atl::CPatternMatch match;
    if (!grammar->Match(element, match)) return RecordSelectorError(vi, IVI_ERROR_BADLY_FORMED_SELECTOR, BadlyFormedText);

    std::vector<std::string>& names = levels.back();
    // Capture 4 matched means a plain name; otherwise captures 0 to 3 are read as a prefix, a
    // first number, a second prefix and a last number.
    if (match.IsGroupMatched(4)) {
        // Caps the names of one level at MaxNames.
        if (names.size() >= MaxNames) return RecordSelectorError(vi, IVI_ERROR_BADLY_FORMED_SELECTOR, BadlyFormedText);
        names.emplace_back(match.Group(4));
        return VI_SUCCESS;
    }
    // Ranges are refused outright when the caller allows only one channel.
    if (!manyChannels) return RecordSelectorError(vi, IVI_ERROR_BADLY_FORMED_SELECTOR, BadlyFormedText);
    const std::string_view prefix = match.Group(0);
    std::int32_t first = 0;
    std::int32_t last = 0;
    // For example prefix "ch", first 1, second prefix "CH" and last 3 pass and give ch1, ch2 and
    // ch3; a last below the first is refused.
    if (!ReadNumber(match.Group(1), first) || !IsPrefixStart(prefix, match.Group(2)) ||
        !ReadNumber(match.Group(3), last) || last < first) {
        return RecordSelectorError(vi, IVI_ERROR_INVALID_RANGE_IN_SELECTOR, InvalidRangeText);
    }
    // Counted in 64 bits, so the last number may be the largest 32-bit one.
    const std::int64_t count = std::int64_t{last} - first + 1;
    // The range must fit the room left in this level; with two names already present, 5 to 7 needs
    // MaxNames to be at least 5.
    if (count > static_cast<std::int64_t>(MaxNames - names.size()))
        return RecordSelectorError(vi, IVI_ERROR_INVALID_RANGE_IN_SELECTOR, InvalidRangeText);
    // Sixteen characters hold any 32-bit value, sign included, so the conversion cannot run out of
    // room and its error is ignored.
    char digits[16];
    // The loop counter is 64-bit as well, so incrementing past a last of 2147483647 ends the loop
    // instead of overflowing.
    for (std::int64_t number = first; number <= last; ++number) {
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
        static_cast<void>(error);
        std::string name(prefix);
        name.append(digits, end);
        names.push_back(std::move(name));
    }
    return VI_SUCCESS;
}

// The same level-count rule Parse applies to the final group, applied before each flush.
ViStatus RepCapSelector::FlushPaths(ViSession vi, LevelList& levels) {
    if (!m_paths.empty() && m_paths.front().size() != levels.size())
        return RecordSelectorError(vi, IVI_ERROR_INVALID_NUMBER_OF_LEVELS_IN_SELECTOR, InvalidLevelsText);
    return ExpandLevels(vi, levels);
}

ViStatus RepCapSelector::ExpandLevels(ViSession vi, const LevelList& levels) {
    // The number of paths first, so that no product beyond the bound is ever made.
    std::size_t count = 1;
    for (const auto& names : levels) {
        // A level with no names, such as "[]", contributes no paths and is not an error.
        if (names.empty()) return VI_SUCCESS;
        // Dividing instead of multiplying keeps the running product from overflowing; e.g. with
        // MaxNames 100, a count of 30 times 4 names is refused since 30 exceeds 25.
        if (count > MaxNames / names.size()) return RecordSelectorError(vi, IVI_ERROR_BADLY_FORMED_SELECTOR, BadlyFormedText);
        count *= names.size();
    }
    // std::min keeps the subtraction from wrapping below zero.
    if (count > MaxNames - std::min(m_paths.size(), MaxNames))
        return RecordSelectorError(vi, IVI_ERROR_BADLY_FORMED_SELECTOR, BadlyFormedText);
    // The first level varies slowest.
    std::vector<std::size_t> index(levels.size(), 0);
    for (std::size_t made = 0; made < count; ++made) {
        Path path;
        path.reserve(levels.size());
        for (std::size_t level = 0; level < levels.size(); ++level) path.push_back(levels[level][index[level]]);
        m_paths.push_back(std::move(path));
        // An odometer with the last level turning fastest: levels {a,b} and {x,y} give a:x, a:y,
        // b:x, b:y.
        for (std::size_t level = levels.size(); level-- > 0;) {
            if (++index[level] < levels[level].size()) break;
            index[level] = 0;
        }
    }
    return VI_SUCCESS;
}

ViStatus RepCapSelector::CheckDuplicates(ViSession vi) const {
    // Keys are compared case-sensitively; a set finds a repeat without comparing every pair.
    std::set<std::string> seen;
    for (const Path& path : m_paths) {
        // Names cannot contain ':', since the selector was split on it, so joining with ':' keeps
        // distinct paths distinct.
        std::string key;
        for (const std::string& name : path) {
            key += name;
            key += ':';
        }
        if (!seen.insert(std::move(key)).second)
            return RecordSelectorError(vi, IVI_ERROR_BADLY_FORMED_SELECTOR, BadlyFormedText);
    }
    return VI_SUCCESS;
}
