/*
 * Holds one constant table that pairs COM results with C statuses and their message texts, and
 * both lookups search it linearly. Rows with an HRESULT serve LookUpHResultStatus. Every row,
 * mapped or not, serves StatusMessageText, which returns the text of the first row with that
 * status. Compile-time checks pin the row count and the number of mapped rows.
 */
#include "capi/StatusTables.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// One status with its message text; placeholders such as %1 are stored as written.
struct StatusRow {
    bool hasHResult;  // false: the C layer detects the status itself; no HRESULT maps to it
    HRESULT hr;
    ViStatus status;
    std::string_view text;
};

// H and S reinterpret 32-bit codes as signed values. So 0xBFFA0000 becomes a negative ViStatus, an
// error, while 0x3FFA0065 stays positive, a warning.
constexpr HRESULT H(unsigned long code) { return static_cast<HRESULT>(code); }
constexpr ViStatus S(unsigned long code) { return static_cast<ViStatus>(code); }
constexpr StatusRow Listed(unsigned long hr, unsigned long status, std::string_view text) {
    return {true, H(hr), S(status), text};
}
// Unmapped rows carry hr 0, the same as the success row. Lookups skip them because hasHResult is
// false, so an S_OK lookup only finds the success row.
constexpr StatusRow Unmapped(unsigned long status, std::string_view text) { return {false, 0, S(status), text}; }

// Built into the image: nothing to build at run time, nothing to lock when read.
constexpr StatusRow StatusTable[] = {
    Listed(0x00000000, 0x00000000, "Success."),
    Listed(0x80047000, 0xBFFA0000, "Failure cannot recover."),
    Listed(0x80047001, 0xBFFA0001, "Instrument error detected.  Use ErrorQuery() to determine the error(s)."),
    Listed(0x80047002, 0xBFFA0002, "Cannot open file."),
    Listed(0x80047003, 0xBFFA0003, "Error reading file."),
    Listed(0x80047004, 0xBFFA0004, "Error writing file."),
    Listed(0x8004700B, 0xBFFA000B, "The pathname is invalid."),
    Unmapped(0xBFFA000C, "Attribute ID '%1' not recognized."),
    Unmapped(0xBFFA000D, "Attribute '%1' is read-only."),
    Unmapped(0xBFFA000E, "Attribute '%1' is write-only."),
    Listed(0x80047010, 0xBFFA0010, "Invalid value '%1' for function '%2', parameter '%3'."),
    Listed(0x80047011, 0xBFFA0011, "Does not support this class-compliant feature: function '%1'"),
    Listed(0x80047012, 0xBFFA0012, "Does not support this class-compliant feature: attribute '%1'."),
    Listed(0x80047013, 0xBFFA0013,
           "Does not support this class-compliant feature:  Enumeration value '%1' passed as the value for parameter "
           "'%2' in function '%3'."),
    Unmapped(0xBFFA0015, "%1Attribute%2 called for attribute '%3' of type '%4'."),
    Listed(0x8004701D, 0xBFFA001D, "A connection to the instrument has not been established."),
    Listed(0x80047020, 0xBFFA0020, "Unknown channel name."),
    Listed(0x80047023, 0xBFFA0023, "Too many files are open."),
    Listed(0x80047044, 0xBFFA0044, "A channel name is required."),
    Listed(0x80047049, 0xBFFA0049, "The option string is missing an option name."),
    Listed(0x8004704A, 0xBFFA004A, "The option string is missing an option value."),
    Listed(0x8004704B, 0xBFFA004B, "The '%1' name in the option string is unknown."),
    Listed(0x8004704C, 0xBFFA004C, "The '%1' value in the option string is unknown."),
    Listed(0x80047056, 0xBFFA0056, "Could not allocate necessary memory."),
    Listed(0x80047057, 0xBFFA0057, "Operation in progress."),
    Listed(0x80047058, 0xBFFA0058, "Null pointer passed for function '%1', parameter '%2'."),
    Listed(0x80047059, 0xBFFA0059, "Unexpected response from instrument."),
    Listed(0x8004705B, 0xBFFA005B, "File not found."),
    Listed(0x8004705C, 0xBFFA005C, "Invalid file format."),
    Listed(0x8004705D, 0xBFFA005D, "The instrument status is not available."),
    Listed(0x8004705E, 0xBFFA005E, "Instrument ID query failed."),
    Listed(0x8004705F, 0xBFFA005F, "Instrument reset failed."),
    Listed(0x80047060, 0xBFFA0060, "Unknown resource."),
    Listed(0x80047061, 0xBFFA0061, "The driver is already initialized."),
    Listed(0x80047062, 0xBFFA0062, "The simulation state cannot be changed."),
    Listed(0x80047063, 0xBFFA0063,
           "The number of levels in the selector is not valid for the '%1' repeated capability."),
    Listed(0x80047064, 0xBFFA0064, "The range '%1' is not valid for the repeated capability '%2'."),
    Listed(0x80047065, 0xBFFA0065, "Unknown name in selector."),
    Listed(0x80047066, 0xBFFA0066, "The repeated capability selector is badly-formed."),
    Listed(0x80047067, 0xBFFA0067, "Unknown physical repeated capability selector."),
    Listed(0x80041001, 0xBFFA1001, "The trigger source is not set to software trigger."),
    Unmapped(0xBFFA1190, "Invalid session handle."),
    Listed(0x80044214, 0xBFFA4214, "I/O error."),
    Listed(0x80044215, 0xBFFA4215, "I/O timeout error."),
    Listed(0x80044216, 0xBFFA4216, "Instrument model does not support this feature."),
    Listed(0x00047065, 0x3FFA0065, "ID Query is not supported by this instrument."),
    Listed(0x00047066, 0x3FFA0066, "Reset is not supported by this instrument."),
    Listed(0x00047067, 0x3FFA0067, "Self test is not supported by this instrument."),
    Listed(0x00047068, 0x3FFA0068, "Error query is not supported by this instrument."),
    Listed(0x00047069, 0x3FFA0069, "Firmware revision query is not supported by this instrument."),
};

// These checks fail the build when a row is added or its kind is changed without the counts being
// updated: 50 rows, of which 45 are Listed and 5 are Unmapped.
static_assert(std::size(StatusTable) == 50, "50 status texts");
static_assert(std::count_if(std::begin(StatusTable), std::end(StatusTable),
                            [](const StatusRow& row) { return row.hasHResult; }) == 45,
              "45 HRESULT pairs");

}  // namespace

// Matches only rows with hasHResult, so Unmapped statuses never come out. For example, 0x80047065
// gives 0xBFFA0065 and 0x00047065 gives 0x3FFA0065. An HRESULT that is not listed gives nullopt,
// which ConvertHResult turns into 0x80000000.
std::optional<ViStatus> LookUpHResultStatus(HRESULT hr) noexcept {
    for (const StatusRow& row : StatusTable) {
        if (row.hasHResult && row.hr == hr) return row.status;
    }
    return std::nullopt;
}

// Searches all rows, Unmapped ones included, so 0xBFFA1190 yields its text. An unknown status
// yields an empty view whose data may be null, so callers copy it into a std::string before
// passing c_str.
std::string_view StatusMessageText(ViStatus status) noexcept {
    for (const StatusRow& row : StatusTable) {
        // Status 0 matches the success row and gives "Success.".
        if (row.status == status) return row.text;
    }
    return {};
}

// The copy gives an owned, null-terminated text; an unknown status gives an empty string.
std::string GetStatusMessage(ViStatus status) { return std::string(StatusMessageText(status)); }
