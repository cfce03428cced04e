/*
 * Turns a SCPI-style pattern into short and long forms for each node, and matches received headers
 * against them in any letter case. The constructor and Match both split through SplitNodes, so a
 * pattern and a header follow the same colon and query rules. Match then strips the trailing
 * digits from suffixed nodes before it compares the names.
 */
#include "HeaderPattern.h"
#include <cctype>

namespace qvsim {

namespace {

std::string ToUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The nodes between colons, after removing one leading colon and a trailing query mark.
std::vector<std::string_view> SplitNodes(std::string_view header, bool& query) {
    // The query mark is taken off before the colon, so ":SYST:ERR?" gives query true and the nodes
    // "SYST" and "ERR".
    query = !header.empty() && header.back() == '?';
    if (query) header.remove_suffix(1);
    if (!header.empty() && header.front() == ':') header.remove_prefix(1);
    std::vector<std::string_view> nodes;
    std::size_t start = 0;
    // Running to size inclusive emits the last node; an empty header gives one empty node, and
    // "A::B" gives an empty middle node.
    for (std::size_t i = 0; i <= header.size(); ++i) {
        if (i == header.size() || header[i] == ':') {
            nodes.push_back(header.substr(start, i - start));
            start = i + 1;
        }
    }
    return nodes;
}

}  // namespace

HeaderPattern::HeaderPattern(std::string_view pattern) {
    for (std::string_view node : SplitNodes(pattern, m_query)) {
        const bool takesSuffix = !node.empty() && node.back() == '#';
        if (takesSuffix) node.remove_suffix(1);
        std::string shortForm;
        for (char c : node) {
            // Every character that is not lowercase stays in the short form, digits and "*"
            // included: "SYSTem" gives "SYST", and "*IDN" stays "*IDN".
            if (!std::islower(static_cast<unsigned char>(c))) shortForm += c;
        }
        m_nodes.push_back({shortForm, ToUpper(node), takesSuffix});
    }
}

std::optional<unsigned> HeaderPattern::Match(std::string_view header) const {
    // Longer suffixes than this are out of range anyway; they read as the largest value.
    constexpr std::size_t maxSuffixDigits = 9;
    bool query = false;
    const std::vector<std::string_view> nodes = SplitNodes(header, query);
    // A differing query mark or node count rejects the header before any name is compared.
    if (query != m_query || nodes.size() != m_nodes.size()) return std::nullopt;
    // Stays 1 when no suffixed node carries digits; when several suffixed nodes carry them, the
    // last one's value is returned.
    unsigned suffix = 1;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        std::string_view name = nodes[i];
        if (m_nodes[i].takesSuffix) {
            std::size_t digits = 0;
            // Counts the trailing digits: "ISUM3" gives 1 digit, so the number is "3" and the name
            // "ISUM".
            while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[name.size() - 1 - digits])))
                ++digits;
            if (digits > 0) {
                const std::string_view number = name.substr(name.size() - digits);
                suffix = 0;
                if (digits > maxSuffixDigits) {
                    suffix = ~0u;
                } else {
                    // "12" gives 0*10+1 = 1, then 1*10+2 = 12.
                    for (char c : number) suffix = suffix * 10 + static_cast<unsigned>(c - '0');
                }
                name.remove_suffix(digits);
            }
        }
        const std::string node = ToUpper(name);
        // Both forms are uppercase, so "syst" and "System" match "SYSTem" but "SYSTE" does not.
        if (node != m_nodes[i].shortForm && node != m_nodes[i].longForm) return std::nullopt;
    }
    return suffix;
}

}  // namespace qvsim
