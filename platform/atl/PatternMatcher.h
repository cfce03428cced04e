#pragma once
// Regular expressions in ATL's pattern syntax, as the driver's grammars are written in it (its
// meaning differs from std::regex's, whose libstdc++ implementation also runs out of stack on long
// input under Wine):
//   x        a character stands for itself, except the ones below;
//   \x       a backslash before any character other than a letter makes it stand for itself;
//            before a letter it is an abbreviation: \b one blank (space or tab), \d one decimal
//            digit, \z an unsigned integer (one or more digits); other letters are refused;
//   .        any character;
//   [...]    one character of the set (ranges "a-z"; a backslash makes the next character stand
//            for itself); [^...] one character not in the set;
//   (...)    a group; {...} a group whose text is captured (groups numbered from 0 by their "{");
//   * + ?    after an element: zero or more, one or more, zero or one; greedy, giving characters
//            back when the rest of the pattern fails;
//   *? +? ?? the same repetitions made lazy: as few as possible, taking one more each time the rest
//            of the pattern fails;
//   a|b      either element: "|" binds only the single element on each side (a character, an
//            escape, a set or a group, each with its quantifier), so "ab|cd" is a(b|c)d and
//            "(x)|(y)|(z)" one of three;
//   ^ $      the position where matching begins; the end of the input.
// Alternatives are tried from left to right, and the first with which the whole pattern succeeds
// is taken (not the longest match). Matching is case-sensitive unless asked otherwise.
//
// A compiled pattern is a small program run by a backtracking machine whose choice points live on
// a heap stack in the match object, never on the thread's stack: only compiling recurses, as deep
// as the pattern nests. A greedy repetition of one character takes a single choice point however
// many characters it runs over, and so does a lazy one; a repetition of something that can match
// empty stops when an iteration consumes nothing; a choice skips a branch that cannot begin with
// the next character.
// A search that takes more steps than a small multiple of the input's length starts again and then
// tries each place where paths join (a branch's target, the rest after a repetition, a repetition
// of one character at the count it has reached) at most once per position: what follows such a
// place depends only on the position, so a second arrival can only fail again. That keeps a match
// linear in the input's length times the pattern's size, where overlapping repetitions such as
// "0*\z" would otherwise try every split of a long run, while common matches never pay for the
// record. Inside a repetition of something that can match empty, what follows also depends on
// where the iteration began, so those places are tried as often as they are reached.
// A compiled matcher is only read by Match, so threads may share it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>
#include "PatternMatch.h"

namespace atl {

enum class PatternError {
    None,
    ParenExpected,    // "(" without ")"
    BraceExpected,    // "{" without "}"
    BracketExpected,  // "[" without "]"
    EmptySet,         // "[]" or "[^]"
    InvalidRange,     // a range such as "z-a"
    MisplacedRepeat,  // "*", "+" or "?" with no element before it, after ^ $, or after a repetition
                      // other than the "?" that makes it lazy
    MisplacedChoice,  // "|" with no element on one side
    Unexpected,       // ")" or "}" that closes nothing
    UnknownEscape,    // a backslash before an unsupported letter, or at the end
};

class CPatternMatcher {
public:
    // Compiles the pattern, replacing what was compiled before. Exhausted memory raises
    // std::bad_alloc.
    PatternError Parse(std::string_view pattern, bool caseSensitive = true);

    bool IsParsed() const noexcept { return !m_program.empty(); }
    unsigned GroupCount() const noexcept { return m_groupCount; }

    // Finds the first position from begin on at which the pattern matches (only begin itself when
    // the pattern starts with "^") and fills match. False when there is none or nothing was
    // compiled. Exhausted memory raises std::bad_alloc.
    bool Match(const char* begin, const char* end, CPatternMatch& match) const;
    bool Match(std::string_view text, CPatternMatch& match) const {
        return Match(text.data(), text.data() + text.size(), match);
    }

private:
    enum class Op : std::uint8_t { Set, Repeat, LazyRepeat, Split, Jump, Save, Progress, Begin, End, Match };
    static constexpr std::uint32_t NoGuard = 0xFFFFFFFF;
    static constexpr std::uint32_t NoMemo = 0xFFFFFFFF;
    struct Instruction {
        Op op;
        std::uint32_t x;       // Set, Repeat, LazyRepeat: set; Split, Jump: next instruction; Save, Progress: slot
        std::uint32_t y;       // Split: the other instruction; Repeat, LazyRepeat: least count (0 or 1)
        std::uint32_t guardX;  // Split: set of the characters that can start branch x, or NoGuard
        std::uint32_t guardY;  // Split: the same for branch y
        std::uint32_t memo;    // bit of a join in a position's row, or NoMemo; Repeat, LazyRepeat: the
                               // bit of "the repetition has reached this position"
    };
    using CharSet = std::array<std::uint64_t, 4>;

    class Compiler;

    enum class Outcome { Matched, Failed, OverBudget };
    // Remember: whether the places tried are recorded; a search without the record counts its steps.
    template <bool Remember>
    Outcome Search(const char* begin, const char* end, CPatternMatch& match) const;
    template <bool Remember>
    Outcome Run(const char* origin, const char* start, const char* end, CPatternMatch& match) const;
    // Marks the place; false when it was tried at this position.
    bool FirstVisit(std::uint32_t memo, const char* origin, const char* position, CPatternMatch& match) const;
    bool CanStart(std::uint32_t guard, const char* position, const char* end) const noexcept {
        return guard == NoGuard || (position != end && InSet(guard, *position));
    }
    bool InSet(std::uint32_t set, char c) const noexcept {
        const auto byte = static_cast<unsigned char>(c);
        return (m_sets[set][byte >> 6] >> (byte & 63)) & 1u;
    }

    std::vector<Instruction> m_program;
    std::vector<CharSet> m_sets;
    unsigned m_groupCount = 0;
    unsigned m_slotCount = 0;
    unsigned m_memoWords = 0;  // 64-bit words in a position's row
    bool m_anchored = false;
};

}  // namespace atl
