#pragma once
// A command header written in the usual SCPI notation, such as ":SYSTem:ERRor?" or "*IDN?": the
// capitals of each node are its short form, the whole node its long form, and a node ending in
// "#" takes a numeric suffix ("ISUMmary#" matches "ISUM3"; no suffix means 1). A received header
// matches when it has the same nodes, each in short or long form in any letter case, the same
// query mark, and at most one leading colon.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvsim {

class HeaderPattern {
public:
    explicit HeaderPattern(std::string_view pattern);

    bool Matches(std::string_view header) const { return Match(header).has_value(); }
    // The numeric suffix of the header's suffixed node (1 when it has none, or when the pattern
    // takes no suffix), or nothing when the header does not match.
    std::optional<unsigned> Match(std::string_view header) const;

private:
    struct Node {
        std::string shortForm;
        std::string longForm;
        bool takesSuffix = false;
    };
    std::vector<Node> m_nodes;
    bool m_query = false;
};

}  // namespace qvsim
