// The option string of Initialize and the DriverSetup text: the inherent flags, the model and the
// trace settings they set, and the option and DriverSetup maps they fill.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>
#include "core/Driver.h"
#include "core/IErrorReporter.h"
#include "core/OptionList.h"
#include "core/TextCase.h"
#include "core/TextTrim.h"

namespace {

// White space as the option-string splitter and LeadingInteger below see it.
constexpr std::string_view WhiteSpace = " \t\n\v\f\r";

// options is the text before the DriverSetup key. driverSetup is present only when a DriverSetup
// part was found, and it may be empty.
struct COptionStringParts {
    std::string_view options;
    std::optional<std::string_view> driverSetup;
};

// "DRIVERSETUP=" in any case starts the DriverSetup part, which runs to the end of the string;
// without it, "DRIVERSETUP " does when only white space stands between it and an equals sign.
COptionStringParts SplitOptionString(std::string_view optionString) {
    // This is the length of both "DRIVERSETUP=" and "DRIVERSETUP ", so key + 12 is the first
    // character after either form.
    constexpr std::size_t keyLength = 12;
    // Positions found in this copy are used on the original string, so UpperCase must keep the
    // length.
    const std::string upper = UpperCase(optionString);
    if (const std::size_t key = upper.find("DRIVERSETUP="); key != std::string::npos)
        return {optionString.substr(0, key), optionString.substr(key + keyLength)};
    const std::size_t key = upper.find("DRIVERSETUP ");
    if (key == std::string::npos) return {optionString, std::nullopt};
    // For example, "Simulate=1, DriverSetup = Model=X" has no "DRIVERSETUP=", so the search
    // reaches the '=' past the blank and splits it into "Simulate=1, " and " Model=X".
    const std::size_t next = optionString.find_first_not_of(WhiteSpace, key + keyLength);
    // A trailing "DriverSetup" followed by nothing but blanks still yields an empty DriverSetup
    // part, and applying it clears the DriverSetup items.
    if (next == std::string_view::npos) return {optionString.substr(0, key), std::string_view()};
    if (optionString[next] == '=') return {optionString.substr(0, key), optionString.substr(next + 1)};
    // Only the first "DRIVERSETUP " is examined. If no '=' follows it, the whole string counts as
    // options.
    return {optionString, std::nullopt};
}

// true for "true", "VI_TRUE", "1"; false for "false", "VI_FALSE", "0", in any case.
std::optional<bool> FlagValue(std::string_view value) {
    for (const char* on : {"true", "VI_TRUE", "1"}) {
        if (EqualsIgnoringCase(value, on)) return true;
    }
    for (const char* off : {"false", "VI_FALSE", "0"}) {
        if (EqualsIgnoringCase(value, off)) return false;
    }
    return std::nullopt;
}

// White space, an optional sign and the digits up to the first other character; 0 without
// digits. Values beyond 32 bits stop at the nearest limit.
long LeadingInteger(std::string_view text) {
    std::size_t position = text.find_first_not_of(WhiteSpace);
    if (position == std::string_view::npos) return 0;
    bool negative = false;
    if (text[position] == '+' || text[position] == '-') negative = text[position++] == '-';
    constexpr std::int64_t limit = static_cast<std::int64_t>(LONG_MAX) + 1;
    std::int64_t magnitude = 0;
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
        // Capping at LONG_MAX + 1 keeps magnitude * 10 + 9 well inside 64 bits. For example,
        // "-99999999999" stops at 2147483648 when long is 32 bits.
        magnitude = std::min(limit, magnitude * 10 + (text[position] - '0'));
    }
    // With the cap, -magnitude is at least -(LONG_MAX + 1), which is LONG_MIN.
    if (negative) return static_cast<long>(-magnitude);
    return static_cast<long>(std::min<std::int64_t>(magnitude, LONG_MAX));
}

// Only "trace" and "tracearray" demand a flag value. The sizes take the leading integer ("10kB"
// gives 10), and an item it does not know is accepted with S_OK.
HRESULT ApplyTraceItem(CTraceWriter& writer, IErrorReporter& reporter, std::string_view item,
                       const std::string& value) {
    if (item == "trace") {
        const std::optional<bool> trace = FlagValue(value);
        if (!trace) return reporter.ReportBadOptionValue(value.c_str(), "");
        if (*trace)
            writer.RequestTrace();
        else
            writer.CancelTraceRequest();
        return S_OK;
    }
    if (item == "tracearray") {
        const std::optional<bool> traceArray = FlagValue(value);
        if (!traceArray) return reporter.ReportBadOptionValue(value.c_str(), "");
        writer.SetTraceArray(*traceArray);
    } else if (item == "tracename") {
        writer.SetTraceName(value);
    } else if (item == "tracesizemax") {
        writer.SetTraceSizeMax(LeadingInteger(value));
    } else if (item == "tracearraysizemax") {
        writer.SetTraceArraySizeMax(LeadingInteger(value));
    } else if (item == "tracesaveinterval") {
        writer.SetTraceSaveInterval(LeadingInteger(value));
    } else if (item == "tracetransform") {
        writer.SetTraceTransform(value);
    }
    return S_OK;
}

}  // namespace

// An empty string clears only the options. The DriverSetup items loaded from the configuration
// store stay.
HRESULT CDriver::ApplyOptionString(const std::string& optionString) {
    m_options.RemoveAll();
    if (optionString.empty()) return S_OK;
    const COptionStringParts parts = SplitOptionString(optionString);
    if (parts.driverSetup) {
        // This runs before the plain options. Because ApplyDriverSetup clears its map first, the
        // option string's DriverSetup replaces the store's items.
        const HRESULT hr = ApplyDriverSetup(std::string(*parts.driverSetup));
        if (FAILED(hr)) return hr;
    }
    COptionList options;
    HRESULT hr = ParseOptionList(parts.options, options);
    if (FAILED(hr)) return hr;
    // hr holds the result of the last option processed. The callback returns false once an option
    // fails.
    options.ForEach([&](const std::string& name, const std::string& value) {
        hr = ProcessInitOption(name, value);
        return SUCCEEDED(hr);
    });
    return hr;
}

HRESULT CDriver::ApplyDriverSetup(const std::string& driverSetup) {
    m_driverSetupItems.RemoveAll();
    // The raw text is kept unchanged. Only the parsed copy gets the colon rewritten.
    m_driverSetup = driverSetup;
    // "NumPhases:3" is read as "NumPhases=3".
    std::string items = driverSetup;
    constexpr std::string_view colonForm = "NumPhases:";
    // The search is case-sensitive, so "numphases:3" keeps its colon. found + size - 1 is the
    // colon's position.
    for (std::size_t found = items.find(colonForm); found != std::string::npos;
         found = items.find(colonForm, found + colonForm.size())) {
        items[found + colonForm.size() - 1] = '=';
    }
    COptionList list;
    HRESULT hr = ParseOptionList(items, list);
    if (FAILED(hr)) return hr;
    list.ForEach([&](const std::string& name, const std::string& value) {
        hr = ProcessDriverSetupOption(name, value);
        return SUCCEEDED(hr);
    });
    return hr;
}

HRESULT CDriver::ProcessInitOption(const std::string& name, const std::string& value) {
    // These checks see the text before trimming, so a value of blanks passes here and trims to
    // empty.
    if (name.empty()) return ReportInvalidValue("ProcessInitOption", "strNameIn", 0L);
    if (value.empty()) return ReportInvalidValue("ProcessInitOption", "strValueIn", 0L);
    static constexpr struct {
        std::string_view name;
        bool CDriver::*flag;
    } flags[] = {
        {"cache", &CDriver::m_cache},
        {"interchangecheck", &CDriver::m_interchangeCheck},
        {"queryinstrstatus", &CDriver::m_queryInstrumentStatus},
        {"rangecheck", &CDriver::m_rangeCheck},
        {"recordcoercions", &CDriver::m_recordCoercions},
        {"simulate", &CDriver::m_simulate},
    };
    const std::string option = LowerCase(TrimWhiteSpace(name));
    const std::string trimmedValue(TrimWhiteSpace(value));
    // A flag option with a value FlagValue rejects fails before anything is recorded. Options that
    // are not flags are recorded with any value.
    for (const auto& entry : flags) {
        if (option != entry.name) continue;
        const std::optional<bool> flagValue = FlagValue(trimmedValue);
        if (!flagValue) return GetErrorReporter()->ReportBadOptionValue(trimmedValue.c_str(), "");
        this->*entry.flag = *flagValue;
        break;
    }
    // The key is the trimmed, lower-case name, so "  Simulate " and "simulate" share one entry.
    m_options.SetAt(option, trimmedValue);
    return S_OK;
}

HRESULT CDriver::ProcessDriverSetupOption(const std::string& name, const std::string& value) {
    // Only the name is trimmed. The model keeps its value exactly as given.
    const std::string item = LowerCase(TrimWhiteSpace(name));
    HRESULT hr = S_OK;
    // For a driver session, this runs before the store's initial settings are loaded, so a "model"
    // setting there overrides it, and the option string's DriverSetup overrides both.
    if (item == "model")
        m_model = value;
    else
        hr = ApplyTraceItem(*GetTraceWriter(), *GetErrorReporter(), item, value);
    // The item is recorded even when its trace value was rejected.
    m_driverSetupItems.SetAt(item, value);
    return hr;
}
