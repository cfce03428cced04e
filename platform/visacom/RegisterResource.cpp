/*
 * Parses a resource name into CRegisterResource. The name is split at its first two "::"; the
 * class must be INSTR in any case, the address decimal, and the interface field one of the kinds,
 * optionally followed by a board number. Anything else gives nullopt, and the address's value is
 * checked but not kept.
 */
#include "RegisterResource.h"
#include <iterator>

namespace visacom {
namespace {

struct CRegisterKind {
    const wchar_t* name;
    short interfaceType;
};

constexpr CRegisterKind Kinds[] = {{L"VXI", 2}, {L"PXI", 5}, {L"RIO", 8}};

// Only ASCII letters are folded.
wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// upper must already be in upper case. Only text's prefix is compared, so "PXI3" starts with
// "PXI".
bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view upper) {
    if (text.size() < upper.size()) return false;
    for (size_t i = 0; i < upper.size(); ++i) {
        if (Upper(text[i]) != upper[i]) return false;
    }
    return true;
}

// Decimal digits only, at most 65535; an empty text is refused.
std::optional<unsigned short> ParseNumber(std::wstring_view digits) {
    // More than 5 digits are refused before the loop, so value cannot overflow. "065535" is
    // refused by its length, and "65536" by the check below.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    unsigned long value = 0;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + static_cast<unsigned long>(c - L'0');
    }
    if (value > 65535) return std::nullopt;
    return static_cast<unsigned short>(value);
}

}  // namespace

std::optional<CRegisterResource> ParseRegisterResource(std::wstring_view name) {
    const size_t first = name.find(L"::");
    if (first == std::wstring_view::npos) return std::nullopt;
    // A third "::" stays inside the class field, which then fails the length-5 check.
    const size_t second = name.find(L"::", first + 2);
    if (second == std::wstring_view::npos) return std::nullopt;
    const std::wstring_view interfaceField = name.substr(0, first);
    const std::wstring_view address = name.substr(first + 2, second - first - 2);
    const std::wstring_view resourceClass = name.substr(second + 2);
    // Length exactly 5 plus the prefix check means the class is "INSTR" in any case.
    if (resourceClass.size() != 5 || !StartsWithIgnoringCase(resourceClass, L"INSTR")) return std::nullopt;
    if (!ParseNumber(address)) return std::nullopt;
    for (const CRegisterKind& kind : Kinds) {
        const std::wstring_view kindName(kind.name);
        // Once a kind's prefix matches, a bad suffix returns nullopt instead of trying the next
        // kind. For example, "VXIx::1::INSTR" is refused.
        if (!StartsWithIgnoringCase(interfaceField, kindName)) continue;
        CRegisterResource resource;
        // Example: "pxi3::12::instr" gives kind "PXI", board 3 and interfaceType 5. Without
        // digits, board stays 0.
        if (interfaceField.size() > kindName.size()) {
            auto board = ParseNumber(interfaceField.substr(kindName.size()));
            if (!board) return std::nullopt;
            resource.board = *board;
        }
        resource.name.assign(name);
        // The kind comes from the table in upper case, not in the caller's case.
        resource.kind = kindName;
        resource.interfaceType = kind.interfaceType;
        return resource;
    }
    return std::nullopt;
}

}  // namespace visacom
