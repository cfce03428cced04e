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
    query = !header.empty() && header.back() == '?';
    if (query) header.remove_suffix(1);
    if (!header.empty() && header.front() == ':') header.remove_prefix(1);
    std::vector<std::string_view> nodes;
    std::size_t start = 0;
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
        std::string shortForm;
        for (char c : node) {
            if (!std::islower(static_cast<unsigned char>(c))) shortForm += c;
        }
        m_nodes.push_back({shortForm, ToUpper(node)});
    }
}

bool HeaderPattern::Matches(std::string_view header) const {
    bool query = false;
    const std::vector<std::string_view> nodes = SplitNodes(header, query);
    if (query != m_query || nodes.size() != m_nodes.size()) return false;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::string node = ToUpper(nodes[i]);
        if (node != m_nodes[i].shortForm && node != m_nodes[i].longForm) return false;
    }
    return true;
}

}  // namespace qvsim
