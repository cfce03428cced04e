#pragma once
// The result of one CPatternMatcher::Match: where the whole match and each capture group ("{...}"
// in the pattern, numbered from 0 in the order of their opening braces) begin and end. It also
// holds the matcher's working storage, so one object reused for many matches allocates only when
// a match needs more room than the ones before it.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace atl {

class CPatternMatcher;

class CPatternMatch {
public:
    const char* Begin() const noexcept { return m_begin; }
    const char* End() const noexcept { return m_end; }

    unsigned GroupCount() const noexcept { return m_groupCount; }
    // Room for this many choice points up front, so that typical matches never grow the stack.
    void Reserve(std::size_t choicePoints) { m_stack.reserve(choicePoints); }
    // A group that took no part in the match is unmatched; an empty capture is matched.
    bool IsGroupMatched(unsigned group) const noexcept {
        return group < m_groupCount && m_slots[2 * group] && m_slots[2 * group + 1];
    }
    // The text of the group; empty (with a null data pointer) when it is unmatched.
    std::string_view Group(unsigned group) const noexcept {
        if (!IsGroupMatched(group)) return {};
        return {m_slots[2 * group], static_cast<std::size_t>(m_slots[2 * group + 1] - m_slots[2 * group])};
    }

private:
    friend class CPatternMatcher;

    // A choice to come back to: resume at an instruction and position, undo a slot write, give
    // back one more character of a greedy single-character repetition, or take one more into a
    // lazy one.
    struct Frame {
        enum class Kind : std::uint32_t { Branch, Restore, Repeat, LazyRepeat };
        Kind kind;
        std::uint32_t index;   // Branch, Repeat, LazyRepeat: instruction to resume at; Restore: slot
        const char* position;  // Branch: position; Repeat: least position the repetition may end at;
                               // LazyRepeat: position it ends at now
        const char* extra;     // Restore: old slot value; Repeat: position it ends at now
    };

    const char* m_begin = nullptr;
    const char* m_end = nullptr;
    unsigned m_groupCount = 0;
    std::vector<const char*> m_slots;
    std::vector<Frame> m_stack;
    // The steps left before a search that does not record the places tried starts again recording
    // them.
    std::size_t m_budget = 0;
    // One row of bits per position from where the match began: the places already tried there.
    std::vector<std::uint64_t> m_visited;
};

}  // namespace atl
