#pragma once
// The parser of one repeated-capability selector of a C call: levels joined by ":", lists joined
// by ",", groups in "[...]" and ranges such as "OutputChannel1-OutputChannel3", turned into paths
// of names with one name per level. Errors are recorded in the session.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>
#include "capi/qvstrovi.h"

class RepCapSelector {
public:
    using Path = std::vector<std::string>;

    // A selector yields at most this many paths, and a level at most this many names; a range or
    // list beyond it is refused before anything is made for it.
    static constexpr std::size_t MaxNames = 4096;

    // A null selector is the empty one.
    explicit RepCapSelector(const char* selector);

    // 0, or the status of the first error with its text recorded. Ranges only with manyChannels.
    // A second call returns 0 at once. Exhausted memory raises std::bad_alloc.
    ViStatus Parse(ViSession vi, bool manyChannels);
    const std::vector<Path>& Paths() const noexcept { return m_paths; }

private:
    // The alternatives of each level collected since the last path was made.
    using LevelList = std::vector<std::vector<std::string>>;

    ViStatus ExpandElement(ViSession vi, std::string_view element, bool group, std::size_t position,
                           LevelList& levels, bool manyChannels);
    ViStatus FlushPaths(ViSession vi, LevelList& levels);
    ViStatus ExpandLevels(ViSession vi, const LevelList& levels);
    ViStatus CheckDuplicates(ViSession vi) const;

    std::string m_selector;
    bool m_parsed = false;
    std::vector<Path> m_paths;
};
