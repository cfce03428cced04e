/*
 * Compiles a pattern into a flat program of instructions and matches it by backtracking over that
 * program. Parse clears the matcher and has the nested Compiler build a tree of nodes, emit
 * instructions from it, give each split the first characters of its two branches and number the
 * join points. Match tries each start in turn, first counting steps against a budget; when the
 * budget runs out, it searches again while recording each join tried at each position, so no join
 * runs twice from one place. All per-match storage lives in the CPatternMatch passed in, which
 * keeps Match const.
 */
#include "PatternMatcher.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace atl {

// Parses a pattern into a tree and emits the program from it. Recursion follows the nesting of
// the pattern only.
class CPatternMatcher::Compiler {
public:
    Compiler(std::string_view pattern, bool caseSensitive) : m_pattern(pattern), m_caseSensitive(caseSensitive) {}

    // Thrown by Fail and caught only in Parse; Compile moves its results into the matcher only
    // after every step has succeeded.
    struct Failure {
        PatternError error;
    };

    void Compile(CPatternMatcher& target) {
        const std::uint32_t root = ParseSequence('\0');
        // This is set before Emit because EmitStar numbers its progress marks after the group
        // slots by raising this count. With two groups, slots 0 to 3 hold the captures and the
        // first guarded star takes slot 4.
        m_slotCount = 2 * m_groupCount;
        Emit(root);
        Append(Op::Match);
        // Runs after Match is appended, because GuardOf needs it to spot a branch that can end the
        // program without consuming a character.
        AddGuards();
        const std::uint32_t memoCount = AddMemos();
        target.m_program = std::move(m_program);
        target.m_sets = std::move(m_sets);
        target.m_groupCount = m_groupCount;
        target.m_slotCount = m_slotCount;
        // Words per row of the visited record, rounded up: 65 joins need 2 words.
        target.m_memoWords = (memoCount + 63) / 64;
        // The program always holds at least Match, so front() exists; it is Begin when the pattern
        // starts with ^ outside any choice or capture group.
        target.m_anchored = target.m_program.front().op == Op::Begin;
    }

private:
    enum class Type { Empty, Set, Begin, End, Sequence, Choice, Capture, Star, Plus, Optional };
    struct Node {
        Type type;
        std::uint32_t value;  // Set: set; Capture: group; Star, Plus, Optional: 1 when lazy
        std::vector<std::uint32_t> children;
    };

    [[noreturn]] static void Fail(PatternError error) { throw Failure{error}; }

    bool AtEnd() const noexcept { return m_position == m_pattern.size(); }
    char Peek() const noexcept { return m_pattern[m_position]; }
    static bool IsRepeat(char c) noexcept { return c == '*' || c == '+' || c == '?'; }

    std::uint32_t Add(Type type, std::uint32_t value = 0, std::vector<std::uint32_t> children = {}) {
        m_nodes.push_back(Node{type, value, std::move(children)});
        return static_cast<std::uint32_t>(m_nodes.size() - 1);
    }

    // Elements up to the closer (or the end of the pattern when the closer is NUL), which is left
    // for the caller to take.
    std::uint32_t ParseSequence(char closer) {
        std::vector<std::uint32_t> units;
        while (!AtEnd()) {
            const char c = Peek();
            // A closer that is not the one awaited is unbalanced, as the '}' in "(a}" or any ')'
            // at the top level.
            if (c == ')' || c == '}') {
                if (c == closer) break;
                Fail(PatternError::Unexpected);
            }
            // '|' is taken only by ParseUnit after an element, so one found here starts a
            // sequence, as in "|a" or "(|a)".
            if (c == '|') Fail(PatternError::MisplacedChoice);
            if (IsRepeat(c)) Fail(PatternError::MisplacedRepeat);
            units.push_back(ParseUnit());
        }
        if (units.empty()) return Add(Type::Empty);
        if (units.size() == 1) return units.front();
        return Add(Type::Sequence, 0, std::move(units));
    }

    // One quantified element, or a chain of them joined by "|".
    std::uint32_t ParseUnit() {
        const std::uint32_t first = ParseQuantified();
        if (AtEnd() || Peek() != '|') return first;
        // Choice binds tighter than concatenation, because each side is one quantified element:
        // "ab|cd" parses as a, then b or c, then d.
        std::vector<std::uint32_t> choices{first};
        while (!AtEnd() && Peek() == '|') {
            ++m_position;
            // A chain may not end, double or close after a '|': "a|", "a||b" and "(a|)" all fail.
            if (AtEnd() || Peek() == '|' || Peek() == ')' || Peek() == '}') Fail(PatternError::MisplacedChoice);
            if (IsRepeat(Peek())) Fail(PatternError::MisplacedRepeat);
            choices.push_back(ParseQuantified());
        }
        return Add(Type::Choice, 0, std::move(choices));
    }

    std::uint32_t ParseQuantified() {
        const std::uint32_t element = ParseElement();
        if (AtEnd() || !IsRepeat(Peek())) return element;
        const Type type = m_nodes[element].type;
        if (type == Type::Begin || type == Type::End) Fail(PatternError::MisplacedRepeat);
        const char c = m_pattern[m_position++];
        const bool lazy = !AtEnd() && Peek() == '?';
        if (lazy) ++m_position;
        if (!AtEnd() && IsRepeat(Peek())) Fail(PatternError::MisplacedRepeat);
        return Add(c == '*' ? Type::Star : c == '+' ? Type::Plus : Type::Optional, lazy ? 1 : 0, {element});
    }

    std::uint32_t ParseElement() {
        const char c = m_pattern[m_position++];
        switch (c) {
        case '(': {
            const std::uint32_t inner = ParseSequence(')');
            if (AtEnd()) Fail(PatternError::ParenExpected);
            ++m_position;
            return inner;
        }
        case '{': {
            // Numbers are taken before the contents are parsed, so in "{a{b}}" the outer group is
            // 0 and the inner one is 1.
            const std::uint32_t group = m_groupCount++;
            const std::uint32_t inner = ParseSequence('}');
            if (AtEnd()) Fail(PatternError::BraceExpected);
            ++m_position;
            return Add(Type::Capture, group, {inner});
        }
        case '[':
            return ParseSet();
        case '\\':
            return ParseEscape();
        case '.': {
            CharSet all;
            all.fill(~std::uint64_t{0});
            return Add(Type::Set, AddSet(all));
        }
        case '^':
            return Add(Type::Begin);
        case '$':
            return Add(Type::End);
        default:
            // Any character not handled above, ']' and '-' included, is a literal.
            return Literal(c);
        }
    }

    std::uint32_t ParseEscape() {
        if (AtEnd()) Fail(PatternError::UnknownEscape);
        const char c = m_pattern[m_position++];
        // Any non-letter after a backslash is taken literally, as in "\." or "\{".
        if (!std::isalpha(static_cast<unsigned char>(c))) return Literal(c);
        CharSet set{};
        switch (c) {
        case 'b':
            Include(set, ' ');
            Include(set, '\t');
            return Add(Type::Set, AddSet(set));
        case 'd':
            IncludeRange(set, '0', '9');
            return Add(Type::Set, AddSet(set));
        case 'z':
            IncludeRange(set, '0', '9');
            // \z is one or more digits, built as a Plus node whose child is the digit set.
            return Add(Type::Plus, 0, {Add(Type::Set, AddSet(set))});
        default:
            Fail(PatternError::UnknownEscape);
        }
    }

    std::uint32_t ParseSet() {
        bool negated = false;
        // A leading '^' negates the set after case folding, so without case sensitivity "[^a]"
        // excludes both cases of the letter.
        if (!AtEnd() && Peek() == '^') {
            negated = true;
            ++m_position;
        }
        CharSet set{};
        bool empty = true;
        for (;;) {
            if (AtEnd()) Fail(PatternError::BracketExpected);
            // ']' ends the set even as its first character, so "[]" fails as empty; "\]" puts it
            // in the set.
            if (Peek() == ']') break;
            const char low = SetCharacter();
            char high = low;
            // '-' makes a range only with a character on each side: in "[a-]" and in "[-a]" it is
            // literal.
            if (m_position + 1 < m_pattern.size() && Peek() == '-' && m_pattern[m_position + 1] != ']') {
                ++m_position;
                high = SetCharacter();
                // Bounds compare as unsigned bytes, so "[z-a]" fails and bytes above 127 sort
                // after ASCII.
                if (static_cast<unsigned char>(high) < static_cast<unsigned char>(low)) Fail(PatternError::InvalidRange);
            }
            IncludeRange(set, low, high);
            empty = false;
        }
        ++m_position;
        if (empty) Fail(PatternError::EmptySet);
        if (negated) {
            for (std::uint64_t& word : set) word = ~word;
        }
        return Add(Type::Set, AddSet(set));
    }

    char SetCharacter() {
        // Inside brackets a backslash only escapes the next character: "[\d]" holds the letter d,
        // not the digits.
        char c = m_pattern[m_position++];
        if (c == '\\') {
            if (AtEnd()) Fail(PatternError::BracketExpected);
            c = m_pattern[m_position++];
        }
        return c;
    }

    std::uint32_t Literal(char c) {
        CharSet set{};
        Include(set, c);
        return Add(Type::Set, AddSet(set));
    }

    void Include(CharSet& set, char c) const noexcept {
        const auto byte = static_cast<unsigned char>(c);
        set[byte >> 6] |= std::uint64_t{1} << (byte & 63);
        // Case folding adds both cases of a letter, as std::isalpha, std::tolower and std::toupper
        // classify bytes in the current C locale.
        if (!m_caseSensitive && std::isalpha(byte)) {
            for (const int other : {std::tolower(byte), std::toupper(byte)}) {
                set[other >> 6] |= std::uint64_t{1} << (other & 63);
            }
        }
    }

    void IncludeRange(CharSet& set, char low, char high) const noexcept {
        // The counter is unsigned rather than char, so a range ending at byte 255 stops instead of
        // wrapping around.
        for (unsigned c = static_cast<unsigned char>(low); c <= static_cast<unsigned char>(high); ++c) {
            Include(set, static_cast<char>(c));
        }
    }

    std::uint32_t AddSet(const CharSet& set) {
        // Each call adds a new set, even one equal to an earlier set; the guard sets from GuardOf
        // share this vector with the pattern's sets.
        m_sets.push_back(set);
        return static_cast<std::uint32_t>(m_sets.size() - 1);
    }

    bool CanMatchEmpty(std::uint32_t index) const noexcept {
        const Node& node = m_nodes[index];
        switch (node.type) {
        case Type::Set:
            return false;
        case Type::Sequence:
            for (const std::uint32_t child : node.children) {
                if (!CanMatchEmpty(child)) return false;
            }
            return true;
        case Type::Choice:
            for (const std::uint32_t child : node.children) {
                if (CanMatchEmpty(child)) return true;
            }
            return false;
        case Type::Capture:
        case Type::Plus:
            return CanMatchEmpty(node.children.front());
        // Empty, Begin, End, Star and Optional can all match while consuming nothing; anchors
        // count as empty because they only test the position.
        default:
            return true;
        }
    }

    std::uint32_t Append(Op op, std::uint32_t x = 0, std::uint32_t y = 0) {
        m_program.push_back(Instruction{op, x, y, NoGuard, NoGuard, NoMemo});
        return Here() - 1;
    }
    std::uint32_t Here() const noexcept { return static_cast<std::uint32_t>(m_program.size()); }

    void Emit(std::uint32_t index) {
        const Node& node = m_nodes[index];
        const std::uint32_t child = node.children.empty() ? 0 : node.children.front();
        switch (node.type) {
        case Type::Empty:
            break;
        case Type::Set:
            Append(Op::Set, node.value);
            break;
        case Type::Begin:
            Append(Op::Begin);
            break;
        case Type::End:
            Append(Op::End);
            break;
        case Type::Sequence:
            for (const std::uint32_t part : node.children) Emit(part);
            break;
        case Type::Choice:
            EmitChoice(node.children);
            break;
        case Type::Capture:
            Append(Op::Save, 2 * node.value);
            Emit(child);
            Append(Op::Save, 2 * node.value + 1);
            break;
        case Type::Optional: {
            // Greedy tries the element first, lazy the way past it.
            const bool lazy = node.value != 0;
            // For greedy "a?": 0 Split x=1 y=2, 1 Set a, and what follows starts at 2; the run
            // takes x first, so the lazy form swaps the two targets.
            const std::uint32_t split = Append(Op::Split);
            (lazy ? m_program[split].y : m_program[split].x) = Here();
            Emit(child);
            (lazy ? m_program[split].x : m_program[split].y) = Here();
            break;
        }
        case Type::Star:
            EmitStar(child, node.value != 0);
            break;
        case Type::Plus: {
            const bool lazy = node.value != 0;
            if (m_nodes[child].type == Type::Set) {
                // One set with a least count of 1 in y becomes a single repetition instruction.
                Append(lazy ? Op::LazyRepeat : Op::Repeat, m_nodes[child].value, 1);
            } else if (CanMatchEmpty(child)) {
                // A body that can match empty is emitted once, then as a star with the empty-pass
                // guard, so only the passes after the first must move forward.
                Emit(child);
                EmitStar(child, lazy);
            } else {
                // Otherwise the body loops through a split after it: greedy "(ab)+" gives 0 Set a,
                // 1 Set b, 2 Split x=0 y=3.
                const std::uint32_t loop = Here();
                Emit(child);
                if (lazy)
                    Append(Op::Split, Here() + 1, loop);
                else
                    Append(Op::Split, loop, Here() + 1);
            }
            break;
        }
        }
    }

    // Each choice but the last: split to it or to the rest; after it, jump past the chain.
    void EmitChoice(const std::vector<std::uint32_t>& choices) {
        // For "a|b|c": 0 Split 1 3, 1 Set a, 2 Jump 7, 3 Split 4 6, 4 Set b, 5 Jump 7, 6 Set c;
        // the jumps are patched once 7 is known.
        std::vector<std::uint32_t> exits;
        for (std::size_t i = 0; i + 1 < choices.size(); ++i) {
            const std::uint32_t split = Append(Op::Split);
            m_program[split].x = Here();
            Emit(choices[i]);
            exits.push_back(Append(Op::Jump));
            m_program[split].y = Here();
        }
        Emit(choices.back());
        for (const std::uint32_t exit : exits) m_program[exit].x = Here();
    }

    // Greedy: another pass first, leaving second; lazy: the other way round.
    void EmitStar(std::uint32_t child, bool lazy) {
        if (m_nodes[child].type == Type::Set) {
            Append(lazy ? Op::LazyRepeat : Op::Repeat, m_nodes[child].value, 0);
            return;
        }
        // A body that can match empty gets a slot for where each pass began, and Progress fails
        // any pass that ended there, so "(a?)*" cannot loop without consuming.
        const bool guard = CanMatchEmpty(child);
        const std::uint32_t mark = guard ? m_slotCount++ : 0;
        const std::uint32_t split = Append(Op::Split);
        (lazy ? m_program[split].y : m_program[split].x) = Here();
        if (guard) Append(Op::Save, mark);
        Emit(child);
        if (guard) {
            Append(Op::Progress, mark);
            // The body's range is noted so that AddMemos puts no join inside it, because there the
            // outcome also depends on the mark slot and not only on the instruction and position.
            m_guardedBodies.push_back({split + 1, Here()});
        }
        // Greedy "{a}*" gives 0 Split 1 5, 1 Save 0, 2 Set a, 3 Save 1, 4 Jump 0, and what follows
        // starts at 5.
        Append(Op::Jump, split);
        (lazy ? m_program[split].x : m_program[split].y) = Here();
    }

    // Gives each split the characters with which each of its branches can begin, so that a run
    // skips a branch that cannot succeed at the current character instead of trying it.
    void AddGuards() {
        std::vector<std::uint32_t> guards(m_program.size(), Unset);
        for (std::uint32_t pc = 0; pc < Here(); ++pc) {
            if (m_program[pc].op != Op::Split) continue;
            m_program[pc].guardX = GuardOf(m_program[pc].x, guards);
            m_program[pc].guardY = GuardOf(m_program[pc].y, guards);
        }
    }

    static constexpr std::uint32_t Unset = NoGuard - 1;

    // Numbers the joins: the instructions a branch, a jump or a return to a choice point resumes
    // at, and the repetitions of one character; none inside the body of a repetition guarded
    // against empty iterations. Returns how many there are.
    std::uint32_t AddMemos() {
        std::vector<bool> join(m_program.size());
        for (std::uint32_t pc = 0; pc < Here(); ++pc) {
            const Instruction& instruction = m_program[pc];
            switch (instruction.op) {
            case Op::Split:
                join[instruction.x] = join[instruction.y] = true;
                break;
            case Op::Jump:
                join[instruction.x] = true;
                break;
            case Op::Repeat:
            case Op::LazyRepeat:
                // A repetition is a join both at itself and at the instruction after it, where its
                // choice points resume.
                join[pc] = join[pc + 1] = true;
                break;
            default:
                break;
            }
        }
        for (const auto& [begin, end] : m_guardedBodies) {
            for (std::uint32_t pc = begin; pc < end; ++pc) join[pc] = false;
        }
        std::uint32_t count = 0;
        for (std::uint32_t pc = 0; pc < Here(); ++pc) {
            if (join[pc]) m_program[pc].memo = count++;
        }
        return count;
    }

    // The set of the first characters that a run from start can consume, or NoGuard when it can
    // reach the end of the program without consuming one.
    std::uint32_t GuardOf(std::uint32_t start, std::vector<std::uint32_t>& guards) {
        if (guards[start] != Unset) return guards[start];
        CharSet first{};
        std::vector<bool> seen(m_program.size());
        std::vector<std::uint32_t> pending{start};
        // Becomes true once Match is reachable without consuming a character, which ends the walk,
        // since no set can then rule the branch out.
        bool open = false;
        while (!pending.empty() && !open) {
            const std::uint32_t pc = pending.back();
            pending.pop_back();
            if (seen[pc]) continue;
            seen[pc] = true;
            const Instruction& instruction = m_program[pc];
            switch (instruction.op) {
            case Op::Set:
            case Op::Repeat:
            case Op::LazyRepeat:
                for (std::size_t word = 0; word < first.size(); ++word) first[word] |= m_sets[instruction.x][word];
                // A least count of 0 lets the repetition be skipped, so what follows it can also
                // begin; with a least count of 1 only its own set can.
                if (instruction.op != Op::Set && instruction.y == 0) pending.push_back(pc + 1);
                break;
            case Op::Split:
                pending.push_back(instruction.x);
                pending.push_back(instruction.y);
                break;
            case Op::Jump:
                pending.push_back(instruction.x);
                break;
            case Op::Match:
                open = true;
                break;
            default:
                // Save, Progress, Begin and End consume nothing, so the walk passes through them
                // without checking the anchors.
                pending.push_back(pc + 1);
                break;
            }
        }
        // The guard is the index of a new set in m_sets; for the split of "a|b" it is {a} for x
        // and {b} for y.
        guards[start] = open ? NoGuard : AddSet(first);
        return guards[start];
    }

    std::string_view m_pattern;
    std::size_t m_position = 0;
    bool m_caseSensitive;
    std::vector<Node> m_nodes;
    std::vector<CharSet> m_sets;
    std::vector<Instruction> m_program;
    std::uint32_t m_groupCount = 0;
    std::uint32_t m_slotCount = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_guardedBodies;  // [begin, end) of each
};

PatternError CPatternMatcher::Parse(std::string_view pattern, bool caseSensitive) {
    // Everything is cleared first, and Compile moves its results in only when it completes, so a
    // pattern that fails leaves no earlier program behind.
    m_program.clear();
    m_sets.clear();
    m_groupCount = 0;
    m_slotCount = 0;
    m_memoWords = 0;
    m_anchored = false;
    try {
        Compiler(pattern, caseSensitive).Compile(*this);
    } catch (const Compiler::Failure& failure) {
        return failure.error;
    }
    return PatternError::None;
}

bool CPatternMatcher::Match(const char* begin, const char* end, CPatternMatch& match) const {
    if (!IsParsed()) return false;
    static const char nothing = '\0';
    // A null begin is read as empty input: both ends point at one static character, so the length
    // is 0.
    if (!begin) begin = end = &nothing;
    match.m_groupCount = m_groupCount;
    // Without the record first; past a budget linear in the input, again with it.
    match.m_budget = 64 * (static_cast<std::size_t>(end - begin) + 1) + 16 * m_program.size();
    Outcome outcome = Search<false>(begin, end, match);
    if (outcome == Outcome::OverBudget) {
        // Rows left from an earlier match would read as already tried, so the record starts empty.
        match.m_visited.clear();
        outcome = Search<true>(begin, end, match);
    }
    return outcome == Outcome::Matched;
}

template <bool Remember>
CPatternMatcher::Outcome CPatternMatcher::Search(const char* begin, const char* end, CPatternMatch& match) const {
    // Starts run from begin up to and including end, so an empty match at the end can be found; an
    // anchored pattern tries begin only. With Remember, the record is kept between starts, because
    // its rows count from begin.
    for (const char* start = begin;; ++start) {
        const Outcome outcome = Run<Remember>(begin, start, end, match);
        if (outcome != Outcome::Failed || m_anchored || start == end) return outcome;
    }
}

bool CPatternMatcher::FirstVisit(std::uint32_t memo, const char* origin, const char* position,
                                 CPatternMatch& match) const {
    if (memo == NoMemo) return true;
    const std::size_t row = static_cast<std::size_t>(position - origin);
    std::vector<std::uint64_t>& visited = match.m_visited;
    // Rows are cleared as the search first reaches them, so a short match of a long input pays
    // only for the part it looked at.
    if (visited.size() <= row * m_memoWords + memo / 64) visited.resize((row + 1) * m_memoWords);
    std::uint64_t& word = visited[row * m_memoWords + memo / 64];
    const std::uint64_t bit = std::uint64_t{1} << (memo % 64);
    if (word & bit) return false;
    word |= bit;
    return true;
}

template <bool Remember>
CPatternMatcher::Outcome CPatternMatcher::Run(const char* origin, const char* start, const char* end,
                                               CPatternMatch& match) const {
    const auto firstVisit = [&](std::uint32_t memo, const char* position) {
        if constexpr (Remember) {
            return FirstVisit(memo, origin, position, match);
        } else {
            return true;
        }
    };
    using Frame = CPatternMatch::Frame;
    std::vector<const char*>& slots = match.m_slots;
    std::vector<Frame>& stack = match.m_stack;
    slots.assign(m_slotCount, nullptr);
    stack.clear();

    std::uint32_t pc = 0;
    const char* position = start;
    // Counted in a local, which the compiler can keep in a register.
    std::size_t budget = match.m_budget;
    for (;;) {
        if constexpr (!Remember) {
            // Each instruction costs one step; running out ends this start and, through Search,
            // the whole first pass.
            if (budget-- == 0) return Outcome::OverBudget;
        }
        const Instruction& instruction = m_program[pc];
        const bool repetition = instruction.op == Op::Repeat || instruction.op == Op::LazyRepeat;
        // A join already tried at this position can only fail again.
        bool failed = !repetition && !firstVisit(instruction.memo, position);
        if (!failed) {
            switch (instruction.op) {
            case Op::Set:
                if (position != end && InSet(instruction.x, *position)) {
                    ++position;
                    ++pc;
                } else {
                    failed = true;
                }
                break;
            case Op::Repeat: {
                // The least count taken, then one more at a time up to the end of the run or up to
                // a count this repetition has reached at that position before, whose tries from
                // there on all failed.
                const char* least = position;
                // A least count of 1 needs one character from the set first; least is moved past
                // it.
                if (instruction.y != 0 && (least == end || !InSet(instruction.x, *least++))) {
                    failed = true;
                    break;
                }
                if (!firstVisit(instruction.memo, least)) {
                    failed = true;
                    break;
                }
                const char* stop = least;
                while (stop != end && InSet(instruction.x, *stop) && firstVisit(instruction.memo, stop + 1)) ++stop;
                if constexpr (!Remember) budget -= std::min(budget, static_cast<std::size_t>(stop - least));
                // On failure the frame gives back one character at a time, resuming with 2, then
                // 1, then 0 digits, and pops at the least count. No frame is pushed when nothing
                // past the least count was taken.
                if (stop > least) stack.push_back(Frame{Frame::Kind::Repeat, pc + 1, least, stop});
                position = stop;
                ++pc;
                break;
            }
            case Op::LazyRepeat:
                if (instruction.y != 0) {
                    if (position == end || !InSet(instruction.x, *position)) {
                        failed = true;
                        break;
                    }
                    ++position;
                }
                if (!firstVisit(instruction.memo, position)) {
                    failed = true;
                    break;
                }
                // The least count is taken and the run moves on; each time what follows fails, the
                // frame adds one more character.
                stack.push_back(Frame{Frame::Kind::LazyRepeat, pc + 1, position, nullptr});
                ++pc;
                break;
            case Op::Split: {
                // CanStart checks each branch against its guard. A frame for y is pushed only when
                // both branches may begin here, and the split fails when neither may.
                const bool first = CanStart(instruction.guardX, position, end);
                const bool second = CanStart(instruction.guardY, position, end);
                if (first && second) stack.push_back(Frame{Frame::Kind::Branch, instruction.y, position, nullptr});
                pc = first ? instruction.x : instruction.y;
                failed = !first && !second;
                break;
            }
            case Op::Jump:
                pc = instruction.x;
                break;
            case Op::Save:
                stack.push_back(Frame{Frame::Kind::Restore, instruction.x, nullptr, slots[instruction.x]});
                slots[instruction.x] = position;
                ++pc;
                break;
            case Op::Progress:
                // Fails a pass of a guarded star that ended where its mark slot says the pass
                // began.
                failed = slots[instruction.x] == position;
                ++pc;
                break;
            case Op::Begin:
                // ^ holds only at origin, the beginning of the whole input, never at a later
                // start.
                failed = position != origin;
                ++pc;
                break;
            case Op::End:
                failed = position != end;
                ++pc;
                break;
            case Op::Match:
                match.m_begin = start;
                match.m_end = position;
                match.m_budget = budget;
                return Outcome::Matched;
            }
        }
        if (!failed) continue;

        // Back to the latest choice, undoing the slot writes made after it.
        for (;;) {
            if (stack.empty()) {
                match.m_budget = budget;
                return Outcome::Failed;
            }
            Frame& frame = stack.back();
            if (frame.kind == Frame::Kind::Restore) {
                slots[frame.index] = frame.extra;
                stack.pop_back();
                continue;
            }
            if (frame.kind == Frame::Kind::LazyRepeat) {
                // One more character when the next one belongs to the repetition's set.
                const char* next = frame.position;
                // The frame resumes at the instruction after the repetition, so the repetition
                // itself is at index - 1.
                const Instruction& repeat = m_program[frame.index - 1];
                // There are no more characters to take, or that end was tried before, so this
                // choice is spent.
                if (next == end || !InSet(repeat.x, *next) || !firstVisit(repeat.memo, next + 1)) {
                    stack.pop_back();
                    continue;
                }
                frame.position = ++next;
                position = next;
                pc = frame.index;
                break;
            }
            pc = frame.index;
            if (frame.kind == Frame::Kind::Branch) {
                position = frame.position;
                stack.pop_back();
            } else {
                // A greedy repetition gives back one character and resumes after it; the frame
                // goes once it is back at its least count.
                position = --frame.extra;
                if (position == frame.position) stack.pop_back();
            }
            break;
        }
    }
}

}  // namespace atl
