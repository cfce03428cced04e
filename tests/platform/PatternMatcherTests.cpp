#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "PatternMatcher.h"

namespace {

using atl::CPatternMatch;
using atl::CPatternMatcher;
using atl::PatternError;

struct MatchCase {
    const char* pattern;
    std::string input;
    std::optional<std::string> match;           // the whole match; none when nothing matches
    std::vector<std::optional<std::string>> groups = {};  // none for an unmatched group
};

std::optional<std::string> GroupOf(const CPatternMatch& match, unsigned group) {
    if (!match.IsGroupMatched(group)) return std::nullopt;
    return std::string(match.Group(group));
}

void ExpectCases(const std::vector<MatchCase>& cases, bool caseSensitive = true) {
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on \"" + c.input + "\"");
        CPatternMatcher matcher;
        ASSERT_EQ(matcher.Parse(c.pattern, caseSensitive), PatternError::None);
        CPatternMatch match;
        const bool found = matcher.Match(c.input, match);
        ASSERT_EQ(found, c.match.has_value());
        if (!found) continue;
        EXPECT_EQ(std::string(match.Begin(), match.End()), *c.match);
        ASSERT_EQ(match.GroupCount(), c.groups.size());
        for (unsigned g = 0; g < c.groups.size(); ++g) EXPECT_EQ(GroupOf(match, g), c.groups[g]) << "group " << g;
    }
}

TEST(PatternMatcherTest, ElementsAndQuantifiers) {
    ExpectCases({
        {"abc", "xxabcx", "abc"},                 // the first position where it matches
        {"^abc", "xabc", std::nullopt},           // "^": only where matching begins
        {"^abc", "abcd", "abc"},
        {"b$", "ab", "b"},
        {"a$", "ab", std::nullopt},
        {"a.c", "a\nc", "a\nc"},                  // "." is any character
        {"\\b", "x\ty", "\t"},                    // \b is one blank: space or tab
        {"\\b\\b", "a \tb", " \t"},
        {"\\b", "b", std::nullopt},
        {"\\d", "x7", "7"},
        {"\\z", "ab123c", "123"},                 // \z is an unsigned integer
        {"\\z", "abc", std::nullopt},
        {"\\*\\.\\$\\!\\(\\)\\{\\}\\[\\]\\^\\\\", "*.$!(){}[]^\\", "*.$!(){}[]^\\"},
        {"[a-c]+", "xabcd", "abc"},
        {"[^%]+", "ab%c", "ab"},
        {"[^\\]]*", "ab]c", "ab"},               // a backslash in a set escapes the next character
        {"[-+0 ]*5", "-+0 5", "-+0 5"},          // "-" first in a set stands for itself
        {"a*ab", "aaab", "aaab"},                 // greedy, and gives characters back
        {"a+", "baaa", "aaa"},
        {"ba?b", "bb", "bb"},
        {"(ab)+c", "abababc", "abababc"},
        {"(ab)*", "abx", "ab"},
        {"(a?)*b", "aab", "aab"},                 // a loop whose body can match empty stops
        {"(a*)*", "b", ""},
        {"(a?)+b", "b", "b"},
    });
}

// A lazy repetition takes as little as it can and one more each time the rest fails.
TEST(PatternMatcherTest, LazyQuantifiers) {
    ExpectCases({
        {"{a+?}", "aaa", "a", {"a"}},
        {"{a*?}", "aaa", "", {""}},
        {"{a??}a", "aa", "a", {""}},
        {"{a+?}b", "aaab", "aaab", {"aaa"}},              // extended one by one until b fits
        {"{a*?}b", "aab", "aab", {"aa"}},
        {"{a??}b", "ab", "ab", {"a"}},
        {"^{[a-z]+?}{[0-9]+}$", "abc12", "abc12", {"abc", "12"}},
        {"^{[a-z]+?}{[a-z0-9]+}$", "abc12", "abc12", {"a", "bc12"}},  // the rest takes what it can
        {"^{[a-z]+}{[a-z0-9]+}$", "abc12", "abc12", {"abc", "12"}},    // greedy, for comparison
        {"{(ab)+?}", "ababab", "ab", {"ab"}},
        {"{(ab)*?}c", "ababc", "ababc", {"abab"}},
        {"{(ab)??}c", "abc", "abc", {"ab"}},
        {"{(a?)+?}b", "aab", "aab", {"aa"}},                  // a lazy loop whose body can match empty
        {"{(a?)*?}", "aa", "", {""}},
        {"x{a+?}", "xb", std::nullopt},
        {"{\\z??}", "12", "", {""}},
        {"^{[a-z]+?}{\\z}|{[a-z]+}$", "ab1", "ab1", {"ab", "1", std::nullopt}},
    });
}

// "|" binds only the single elements beside it.
TEST(PatternMatcherTest, ChoiceBindsSingleElements) {
    ExpectCases({
        {"ab|cd", "acd", "acd"},
        {"ab|cd", "abd", "abd"},
        {"^ab|cd", "cd", std::nullopt},
        {"(x)|(y)|(z)", "-z", "z"},
        {"\\.\\z|\\*\\b*", ".12", ".12"},         // a point, then digits or "*", then blanks
        {"\\.\\z|\\*\\b*", ".* ", ".* "},
        {"\\$B|C\\b*", "$C  ", "$C  "},
        {"\\$B|C\\b*", "C", std::nullopt},
        {"a*|b", "aab", "aa"},                    // a quantified element is one element
        {"a|b*c", "bbc", "bbc"},
        {"(a)|(ab)", "ab", "a"},                  // the first alternative that fits, not the longest
        {"(a)|(ab)c", "abc", "abc"},              // the next one when the rest fails
        {"x(a)|(b?)c", "xc", "xc"},               // a branch that can match empty is never skipped
        {"xa?", "x", "x"},                        // nor one at the end of the input
    });
}

TEST(PatternMatcherTest, BracesCaptureAndBacktrackingUndoesCaptures) {
    ExpectCases({
        {"{a+}{b*}", "aab", "aab", {"aa", "b"}},
        {"{a*}b", "b", "b", {""}},                          // an empty capture is matched
        {"({a}b)|({b}c)", "bc", "bc", {std::nullopt, "b"}},
        {"({a}b)|({a}c)", "ac", "ac", {std::nullopt, "a"}},  // the failed first try left nothing
        {"{(a)|(b)}+", "abba", "abba", {"a"}},              // a repeated group keeps its last pass
        {"^{[^%]+|(%%)}|{%d}", "%%x", "%%", {"%%", std::nullopt}},
        {"^{[^%]+|(%%)}|{%d}", "%d", "%d", {std::nullopt, "%d"}},
        {"x{y}?", "x", "x", {std::nullopt}},
    });
}

// Repetitions that can take the same characters share a run in every way that the order of tries
// allows, and a place reached again at the same position gives the result of the first try.
TEST(PatternMatcherTest, OverlappingRepetitionsSplitARunInOrder) {
    ExpectCases({
        {"^{0*}{\\z}x", "0005x", "0005x", {"000", "5"}},
        {"^{0*}{\\z}x", "000x", "000x", {"00", "0"}},
        {"^{0*?}{\\z}$", "0012", "0012", {"", "0012"}},
        {"^{[-+0 ]*}{\\z|(0*\\*)}?d", "00*d", "00*d", {"00", "*"}},
        {"^{[-+0 ]*}{\\z|(0*\\*)}?d", "000", std::nullopt},
        {"^{(0|1)*}{0*}1", "01001", "01001", {"0100", ""}},
        {"^{(x*)*}y", "xxy", "xxy", {"xx"}},                  // a loop whose body can match empty
        {"^{(x*y?)*}{y}z", "xyyz", "xyyz", {"xy", "y"}},
        {"{[^,=]+=[^,=]+}", "a,b=c=d", "b=c", {"b=c"}},
        {"{[^,=]+=[^,=]+}", "a,b,c", std::nullopt},
    });
}

// A run that several repetitions could split many ways, or a search that could start at every
// character of it, is tried in a number of steps proportional to its length.
TEST(PatternMatcherTest, LongRunsThatRepetitionsShare) {
    const std::size_t length = 100000;
    const std::string zeros(length, '0');
    const std::string letters(length, 'a');
    const struct {
        const char* pattern;
        std::string input;
        std::optional<std::size_t> matched;  // length of the match; none when nothing matches
        std::size_t group = 0;                // length of group 0
    } cases[] = {
        {"^%[-+0 ]*\\z?(0*\\*)?[dioux]", "%" + zeros, std::nullopt},
        {"^{0*}\\zx", zeros + "x", length + 1, length - 1},
        {"^{\\b*[-+0 ]*}\\z$", zeros, length, length - 1},
        {"^{0*?}0*1", zeros, std::nullopt},
        {"^(0*0*1)|{0+}$", zeros, length, length},  // the second alternative, after the first failed
        {"{[^,=]+=[^,=]+}", letters, std::nullopt},
        {"{[^,=]+=[^,=]+}", letters + "=b", length + 2, length + 2},
        {"{[^,=]+=[^,=]+}", "=" + letters + ",", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        CPatternMatcher matcher;
        ASSERT_EQ(matcher.Parse(c.pattern), PatternError::None);
        CPatternMatch match;
        ASSERT_EQ(matcher.Match(c.input, match), c.matched.has_value());
        if (!c.matched) continue;
        EXPECT_EQ(static_cast<std::size_t>(match.End() - match.Begin()), *c.matched);
        EXPECT_EQ(match.Group(0).size(), c.group);
    }
}

TEST(PatternMatcherTest, CaseInsensitiveOption) {
    ExpectCases(
        {
            {"abc", "xABC", "ABC"},
            {"[a-c]+", "AbC", "AbC"},
            {"[^a]", "Ab", "b"},
            {"Simulate=", "simulate=1", "simulate="},
        },
        false);
    ExpectCases({{"abc", "ABC", std::nullopt}});
}

TEST(PatternMatcherTest, RefusesMalformedPatterns) {
    const std::pair<const char*, PatternError> cases[] = {
        {"(a", PatternError::ParenExpected},     {"{a", PatternError::BraceExpected},
        {"[a", PatternError::BracketExpected},   {"[^\\]", PatternError::BracketExpected},
        {"[]", PatternError::EmptySet},          {"[^]", PatternError::EmptySet},
        {"[z-a]", PatternError::InvalidRange},   {"*a", PatternError::MisplacedRepeat},
        {"a**", PatternError::MisplacedRepeat},  {"a*??", PatternError::MisplacedRepeat},
        {"a+?*", PatternError::MisplacedRepeat}, {"^??", PatternError::MisplacedRepeat},
        {"^*", PatternError::MisplacedRepeat},   {"(+a)", PatternError::MisplacedRepeat},
        {"a|", PatternError::MisplacedChoice},   {"|a", PatternError::MisplacedChoice},
        {"(a|)", PatternError::MisplacedChoice}, {"a||b", PatternError::MisplacedChoice},
        {"a)", PatternError::Unexpected},        {"(a}", PatternError::Unexpected},
        {"\\q", PatternError::UnknownEscape},    {"a\\", PatternError::UnknownEscape},
    };
    for (const auto& [pattern, error] : cases) {
        CPatternMatcher matcher;
        EXPECT_EQ(matcher.Parse(pattern), error) << pattern;
        EXPECT_FALSE(matcher.IsParsed()) << pattern;
        CPatternMatch match;
        EXPECT_FALSE(matcher.Match("a", match)) << pattern;
    }
}

TEST(PatternMatcherTest, ParseReplacesTheCompiledPattern) {
    CPatternMatcher matcher;
    ASSERT_EQ(matcher.Parse("{a}{b}"), PatternError::None);
    EXPECT_EQ(matcher.GroupCount(), 2u);
    ASSERT_EQ(matcher.Parse("x"), PatternError::None);
    EXPECT_EQ(matcher.GroupCount(), 0u);
    CPatternMatch match;
    EXPECT_TRUE(matcher.Match("x", match));
    EXPECT_FALSE(matcher.Match("ab", match));
}

// Matching keeps its choice points on the heap: long input must not touch a small thread stack.
DWORD WINAPI RunFunction(void* function) {
    (*static_cast<std::function<void()>*>(function))();
    return 0;
}

void RunOnSmallStack(std::function<void()> function) {
    HANDLE thread = ::CreateThread(nullptr, 65536, RunFunction, &function, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(::WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    ::GetExitCodeThread(thread, &exitCode);
    ::CloseHandle(thread);
    EXPECT_EQ(exitCode, 0u);
}

TEST(PatternMatcherTest, LongInputOnA64KilobyteStack) {
    const std::string letters(100000, 'a');
    std::string pairs;
    for (int i = 0; i < 50000; ++i) pairs += "ab";
    struct Outcome {
        bool found = false;
        std::size_t length = 0;
        std::size_t groupLength = 0;
    } run, groups, backtracked, lazy, lazyGroups;
    RunOnSmallStack([&] {
        CPatternMatcher matcher;
        CPatternMatch match;
        if (matcher.Parse("^{[^%]+}") != PatternError::None) return;
        run = {matcher.Match(letters, match), static_cast<std::size_t>(match.End() - match.Begin()), match.Group(0).size()};
        if (matcher.Parse("^{(ab)*}") != PatternError::None) return;
        groups = {matcher.Match(pairs, match), static_cast<std::size_t>(match.End() - match.Begin()), match.Group(0).size()};
        // Every character given back one by one before the match fails.
        if (matcher.Parse("^{a*}b") != PatternError::None) return;
        backtracked.found = matcher.Match(letters, match);
        // Every character taken one by one, lazily, before the match succeeds and then fails.
        if (matcher.Parse("^{a+?}$") != PatternError::None) return;
        lazy = {matcher.Match(letters, match), static_cast<std::size_t>(match.End() - match.Begin()), match.Group(0).size()};
        if (matcher.Parse("^{(a)+?}b") != PatternError::None) return;
        lazyGroups.found = matcher.Match(letters, match);
    });
    EXPECT_TRUE(run.found);
    EXPECT_EQ(run.length, letters.size());
    EXPECT_EQ(run.groupLength, letters.size());
    EXPECT_TRUE(groups.found);
    EXPECT_EQ(groups.length, pairs.size());
    EXPECT_EQ(groups.groupLength, pairs.size());
    EXPECT_FALSE(backtracked.found);
    EXPECT_TRUE(lazy.found);
    EXPECT_EQ(lazy.groupLength, letters.size());
    EXPECT_FALSE(lazyGroups.found);
}

}  // namespace
