/*
 * Parses "TCPIP[board]::host::port::SOCKET" names into CSocketResource, checking each of the four
 * fields in turn; any failed check returns an empty optional. LockKey writes the parsed values
 * back in one fixed form, so different spellings of one resource give the same key.
 */
#include "SocketResource.h"
#include <vector>

namespace visacom {
namespace {

// Only ASCII a to z are folded, so upper must already be upper case.
bool EqualsIgnoringCase(std::wstring_view text, std::wstring_view upper) {
    if (text.size() != upper.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
        if (c != upper[i]) return false;
    }
    return true;
}

// Decimal digits only, at most 65535; an empty text is refused.
std::optional<unsigned short> ParseNumber(std::wstring_view digits) {
    // At most five digits keeps value well inside unsigned long before the range check. Leading
    // zeros are accepted, so "05025" gives 5025.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    unsigned long value = 0;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + static_cast<unsigned long>(c - L'0');
    }
    if (value > 65535) return std::nullopt;
    return static_cast<unsigned short>(value);
}

std::vector<std::wstring_view> SplitFields(std::wstring_view name) {
    std::vector<std::wstring_view> fields;
    for (;;) {
        // The tail after the last "::" is the last field, and empty fields are kept: "A::::B"
        // gives "A", "", "B".
        size_t separator = name.find(L"::");
        fields.push_back(name.substr(0, separator));
        if (separator == std::wstring_view::npos) return fields;
        name.remove_prefix(separator + 2);
    }
}

}  // namespace

std::wstring CSocketResource::LockKey() const {
    std::wstring key = L"TCPIP" + std::to_wstring(board) + L"::";
    // The host is upper-cased in ASCII and the numbers are written without leading zeros, so
    // "tcpip::h::05025::socket" and "TCPIP0::H::5025::SOCKET" both give "TCPIP0::H::5025::SOCKET".
    for (char c : host) key += static_cast<wchar_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    key += L"::" + std::to_wstring(port) + L"::SOCKET";
    return key;
}

std::optional<CSocketResource> ParseSocketResource(std::wstring_view name) {
    const std::vector<std::wstring_view> fields = SplitFields(name);
    // Exactly four fields are needed, so a trailing or extra "::" is refused.
    if (fields.size() != 4) return std::nullopt;
    const std::wstring_view interfaceField = fields[0];
    // The interface field must begin with TCPIP in any case; whatever follows it is read as the
    // board.
    if (interfaceField.size() < 5 || !EqualsIgnoringCase(interfaceField.substr(0, 5), L"TCPIP")) return std::nullopt;
    if (!EqualsIgnoringCase(fields[3], L"SOCKET")) return std::nullopt;

    CSocketResource resource;
    resource.name.assign(name);
    // Plain "TCPIP" keeps board 0, and "TCPIP2" gives board 2.
    if (interfaceField.size() > 5) {
        auto board = ParseNumber(interfaceField.substr(5));
        if (!board) return std::nullopt;
        resource.board = *board;
    }
    // Host names and addresses are plain ASCII without blanks.
    if (fields[1].empty()) return std::nullopt;
    for (wchar_t c : fields[1]) {
        if (c <= L' ' || c > L'~') return std::nullopt;
        resource.host += static_cast<char>(c);
    }
    auto port = ParseNumber(fields[2]);
    // Port 0 is refused as well as any value above 65535.
    if (!port || *port == 0) return std::nullopt;
    resource.port = *port;
    return resource;
}

}  // namespace visacom
