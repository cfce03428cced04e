/*
 * Takes one conversion specifier apart by editing the caller's copy of its text. Enum names in
 * braces are lifted out. Stars and "#" markers become the decimal text of values taken from the
 * argument cursor, in left-to-right order. A list marker and its count are cut out so that one
 * element's specifier remains. A read width is parsed with saturation, and a bracket set becomes
 * either a single stop character or a one-character scan.
 */
#include "formattedio/SpecifierServices.h"

#include <charconv>
#include <limits>
#include <string_view>
#include <utility>

namespace {

// ASCII white space only, independent of the C runtime's locale.
constexpr std::string_view WhiteSpace = " \t\r\n\v\f";

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

bool IsWhiteSpace(char c) noexcept { return WhiteSpace.find(c) != std::string_view::npos; }

// Replaces the single marker character with the decimal text: the "*" of "%0*d" with 5 gives
// "%05d", and with -5 gives "%0-5d".
void ReplaceAt(std::string& spec, std::size_t position, int value) {
    spec.replace(position, 1, std::to_string(value));
}

}  // namespace

HRESULT ExtractEnumName(std::string& spec, std::string* name) {
    if (!name) return E_INVALIDARG;
    const std::size_t open = spec.find('{');
    const std::size_t close = spec.find('}');
    // A "}" before the first "{" counts as no braces.
    if (open == std::string::npos || close == std::string::npos || close < open) return S_OK;
    std::string_view inner(spec.data() + open + 1, close - open - 1);
    const std::size_t first = inner.find_first_not_of(WhiteSpace);
    // An all-blank name becomes empty, but the braces are still removed: "%{ On }s" gives name
    // "On" and spec "%s".
    inner = first == std::string_view::npos ? std::string_view() : inner.substr(first, inner.find_last_not_of(WhiteSpace) - first + 1);
    name->assign(inner);
    spec.erase(open, close - open + 1);
    return S_OK;
}

HRESULT ExpandStarArguments(std::string& spec, CFormatArguments& args, std::string* enumName) {
    if (enumName) {
        const HRESULT hr = ExtractEnumName(spec, enumName);
        if (FAILED(hr)) return hr;
    }
    // The search resumes at the replaced text, which holds no "*". Example: "%*.*f" with 8 then -1
    // becomes "%8.*f", then "%8f".
    for (std::size_t star = spec.find('*'); star != std::string::npos; star = spec.find('*', star)) {
        int value = 0;
        const HRESULT hr = args.TakeInteger(value);
        if (FAILED(hr)) return hr;
        if (value < 0 && star > 0 && spec[star - 1] == '.') {
            // A negative precision counts as none, as printf takes it: its "-" and "." must not
            // stay behind to be read as a flag or an empty precision.
            spec.erase(star - 1, 2);
            // The erase also removed the "." before the star, so the search resumes where that "."
            // stood.
            star -= 1;
            continue;
        }
        ReplaceAt(spec, star, value);
    }
    return S_OK;
}

HRESULT ParseListSpec(std::string& spec, int* count, std::string& separators) {
    if (!count) return E_POINTER;
    *count = -1;
    if (spec.empty()) return E_UNEXPECTED;

    // The "(" search starts past the first character. A bare "," is searched from the start.
    std::size_t marker = spec.find('(', 1);
    if (marker != std::string::npos) {
        const std::size_t close = spec.find(')', marker);
        if (close == std::string::npos) return E_UNEXPECTED;
        if (close == marker + 1) return E_INVALIDARG;
        std::string set;
        for (std::size_t i = marker + 1; i < close; ++i) {
            switch (spec[i]) {
            case ',':
            case ';':
            case ':':
                set += spec[i];
                break;
            case 'n':
                set += '\n';
                break;
            case 'r':
                set += '\r';
                break;
            case 's':
                set += ' ';
                break;
            case 't':
                set += '\t';
                break;
            default:
                return E_INVALIDARG;
            }
        }
        separators = std::move(set);
        spec.erase(marker, close - marker + 1);
    } else {
        marker = spec.find(',');
        if (marker == std::string::npos) return E_UNEXPECTED;
        separators.assign(1, ',');
        spec.erase(marker, 1);
    }

    // The count is the first digit run after the marker, with "I64" skipped whole. "%,I6410d"
    // becomes "%I6410d", which gives count 10 and spec "%I64d". "%5,3d" gives count 3 and spec
    // "%5d".
    std::size_t digits = marker;
    while (digits < spec.size() && !IsDigit(spec[digits])) {
        digits += spec.compare(digits, 3, "I64") == 0 ? 3 : 1;
    }
    // No digits after the marker leaves count at -1 and the spec with its marker removed.
    if (digits >= spec.size()) return S_OK;
    std::size_t first = digits;
    while (digits < spec.size() && IsDigit(spec[digits])) ++digits;
    // A "-" left by a negative "*" goes with the digits: the count is their value, as a negative
    // "*" count is taken everywhere else.
    if (first > marker && spec[first - 1] == '-') --first;
    int value = 0;
    const std::size_t number = spec[first] == '-' ? first + 1 : first;
    // Only the digits are converted, so "-3" gives 3. A run too large for an int fails here before
    // anything is erased.
    const auto [end, error] = std::from_chars(spec.data() + number, spec.data() + digits, value);
    if (error != std::errc()) return E_UNEXPECTED;
    *count = value;
    spec.erase(first, digits - first);
    return S_OK;
}

HRESULT ParseReadSpecifier(std::string& spec, CFormatArguments& args, bool* suppress, int* width, int** countHolder,
                           std::string* enumName) {
    if (!suppress) return E_POINTER;
    *suppress = false;
    if (enumName) {
        const HRESULT hr = ExtractEnumName(spec, enumName);
        if (FAILED(hr)) return hr;
    }

    std::size_t position = 1;
    while (position < spec.size() && IsWhiteSpace(spec[position])) ++position;
    if (position < spec.size() && spec[position] == '*') {
        *suppress = true;
        spec.erase(position, 1);
    }

    // The "[" position is searched again each pass, since replacing a "#" shifts it. Without a
    // "[", every "#" qualifies.
    for (std::size_t hash = spec.find('#', 1); hash != std::string::npos && hash < spec.find('[', 1);
         hash = spec.find('#', 1)) {
        int* pointer = nullptr;
        const HRESULT hr = args.TakePointer(pointer);
        if (FAILED(hr)) return hr;
        // A null pointer is refused before it would be dereferenced.
        if (!pointer) return E_INVALIDARG;
        ReplaceAt(spec, hash, *pointer);
        if (countHolder) *countHolder = pointer;
    }

    if (width) {
        const std::size_t at = spec.find('@', 1);
        // The width starts two characters past an "@", or right after the "%".
        position = at == std::string::npos ? 1 : at + 2;
        while (position < spec.size() && IsWhiteSpace(spec[position])) ++position;
        int value = 0;
        for (; position < spec.size() && IsDigit(spec[position]); ++position) {
            const int digit = spec[position] - '0';
            // Saturates at INT_MAX instead of overflowing: 214748364 followed by 8 would be
            // 2147483648, so it clamps.
            value = value > (std::numeric_limits<int>::max() - digit) / 10 ? std::numeric_limits<int>::max()
                                                                            : value * 10 + digit;
        }
        *width = value == 0 ? -1 : value;
    }
    return S_OK;
}

HRESULT ParseCharSet(const FormatItem& item, char& stopChar, std::string& scanSpec) {
    // A zero or negative length gives empty text, which has no "[", so the result is E_INVALIDARG.
    const std::string_view text(item.start, item.length > 0 ? static_cast<std::size_t>(item.length) : 0);
    const std::size_t open = text.find('[');
    if (open == std::string_view::npos) return E_INVALIDARG;
    const std::size_t close = text.find(']', open + 1);
    if (close == std::string_view::npos) return E_INVALIDARG;
    // Outputs are set only after both brackets are found, so a failure leaves them untouched.
    stopChar = 0;
    scanSpec.clear();
    const std::string_view set = text.substr(open, close - open + 1);
    // Only an exact four-character "[^c]" counts: "[^,]" gives stopChar ",". "[0-9]" gives
    // scanSpec "%1[0-9]".
    if (set.size() == 4 && set[1] == '^') {
        stopChar = set[2];
        return S_OK;
    }
    scanSpec = "%1";
    scanSpec += set;
    return S_OK;
}
