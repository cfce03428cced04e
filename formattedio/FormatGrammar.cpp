/*
 * Builds the write and read grammars on first use and hands out the compiled result. Each entry
 * list is joined into one anchored alternation with every entry in braces, compiled once into a
 * function-local static, and shared by every later caller. A grammar that fails to compile is
 * remembered as failed, so every later request for it fails the same way.
 */
#include "formattedio/FormatGrammar.h"

#include <iterator>
#include <string>
#include <string_view>

namespace {

// An entry's position is its WriteKind value, so inserting or moving one renumbers every later
// kind; the order also decides which entry wins when two could match the same text.
constexpr std::string_view WriteEntries[] = {
    R"g([^%]+|(%%))g",
    R"g(%\b*[-+0 ]*((@1)|(@2)|(@3)|(@H)|(@Q)|(@B)\b*)?(\z|(0*\*)\b*)?(\.\z|\*\b*)?[lhbI]?[dioux])g",
    R"g(%\b*[-+0 ]*((@1)|(@2)|(@3)|(@H)|(@Q)|(@B)\b*)?(\z|(0*\*)\b*)?(\.\z|\*\b*)?,|(\([,;:strn]\))\b*(\z|\*\b*)?(\$S\b*)?[lhbI]?[dioux])g",
    R"g(%\b*[-+0 ]*((@1)|(@2)|(@3)|(@H)|(@Q)|(@B)\b*)?(\z|(0*\*)\b*)?(\.\z|\*\b*)?[lL]?[feEgG])g",
    R"g(%\b*[-+0 ]*((@1)|(@2)|(@3)|(@H)|(@Q)|(@B)\b*)?(\z|(0*\*)\b*)?(\.\z|\*\b*)?,|(\([,;:strn]\))\b*(\z|\*\b*)?(\$S\b*)?[lL]?[feEgG])g",
    R"g(%\b*(\z|\*\b*)?(\$S\b*)?[hlzZI]?b)g",
    R"g(%\b*(\z|\*\b*)?(\$S\b*)?[hlzZI]?B)g",
    R"g(%\b*(\z|\*\b*)?((\!ob)|(\!ol)\b*)?(\$S\b*)?[hlI]?y)g",
    R"g(%\b*-?\b*(\z|\*\b*)?(\.(\z|\*)\b*)?c)g",
    R"g(%\b*-?\b*(\z|\*\b*)?(\.(\z|\*)\b*)?(\$B|C\b*)?[qQ]?s)g",
    R"g(%\b*-?\b*(\z|\*\b*)?(\.(\z|\*)\b*)?,|(\([,;:strn]\))\b*(\z|\*\b*)?(\$S\b*)?(\$B|C\b*)?[qQ]?s)g",
    R"g(%\b*\{\b*[a-zA-Z0-9_]+\b*\}\b*-?\b*(\z|\*\b*)?(\.(\z|\*)\b*)?[qQ]?s)g",
    R"g(%\b*\{\b*[a-zA-Z0-9_]+\b*\}\b*-?\b*(\z|\*\b*)?(\.(\z|\*)\b*)?,|(\([,;:strn]\))\b*(\z|\*\b*)?(\$S\b*)?[qQ]?s)g",
};

// Same rule as the write list: positions are ReadKind values, and reordering changes both the
// kinds and which entry wins.
constexpr std::string_view ReadEntries[] = {
    R"g([^%]+|(%%))g",
    R"g(%\b*(\*\b*)?((@1)|(@2)|(@3)|(@H)|(@Q)|(@B)\b*)?(\z|#\b*)?[lhbI]?[dioux])g",
    R"g(%\b*(\*\b*)?((@1)|(@2)|(@3)|(@H)|(@Q)|(@B)\b*)?(\z|#\b*)?,|(\([,;:strn]+\))\b*(\z|#\b*)?(\$S\b*)?[lhbI]?[dioux])g",
    R"g(%\b*(\*\b*)?((@1)|(@2)|(@3)|(@H)|(@Q)|(@B)\b*)?(\z|#\b*)?[lL]?[feEgG])g",
    R"g(%\b*(\*\b*)?((@1)|(@2)|(@3)|(@H)|(@Q)|(@B)\b*)?(\z|#\b*)?,|(\([,;:strn]+\))\b*(\z|#\b*)?(\$S\b*)?[lL]?[feEgG])g",
    R"g(%\b*(\*\b*)?(\z|#\b*)?(\$S\b*)?[hlzZI]?b)g",
    R"g(%\b*(\*\b*)?(\z|#\b*)?((\!ob)|(\!ol)\b*)?(\$S\b*)?[hlI]?y)g",
    R"g(%\b*(\*\b*)?(\z|#\b*)?c)g",
    R"g(%\b*(\*\b*)?(\z|#\b*)?(\$B|C\b*)?T)g",
    R"g(%\b*(\*\b*)?(\z|#\b*)?(\$B|C\b*)?t)g",
    R"g(%\b*(\*\b*)?(\z|#\b*)?(\$B|C\b*)?s)g",
    R"g(%\b*(\*\b*)?(\z|#\b*)?(\$B|C\b*)?\[(\^)?[^\]]*\])g",
    R"g(%\b*(\*\b*)?(\z|#\b*)?,|(\([,;:strn]+\))\b*(\z|#\b*)?(\$S\b*)?(\$B|C\b*)?[qQ]?s)g",
    R"g(%\b*\{\b*[a-zA-Z0-9_]+\b*\}\b*(\*\b*)?(\z|#\b*)?[qQ]?s)g",
    R"g(%\b*\{\b*[a-zA-Z0-9_]+\b*\}\b*(\*\b*)?(\z|#\b*)?\[(\^)?[^\]]*\])g",
    R"g(%\b*\{\b*[a-zA-Z0-9_]+\b*\}\b*(\*\b*)?(\z|#\b*)?,|(\([,;:strn]+\))\b*(\z|#\b*)?(\$S\b*)?[qQ]?s)g",
};

// These catch a list and its enum differing in length, but not entries that are in the wrong
// order.
static_assert(std::size(WriteEntries) == WriteKind::Count);
static_assert(std::size(ReadEntries) == ReadKind::Count);

// A failed compile is kept here with parsed false, so it is not retried later.
struct CompiledGrammar {
    atl::CPatternMatcher matcher;
    bool parsed = false;
};

template <std::size_t N>
CompiledGrammar Compile(const std::string_view (&entries)[N]) {
    // For entries "a" and "b" the loop builds "^{a}|{b}|"; the pop_back then drops the trailing
    // bar, leaving "^{a}|{b}".
    std::string pattern = "^";
    for (const std::string_view entry : entries) {
        pattern += '{';
        pattern += entry;
        pattern += "}|";
    }
    pattern.pop_back();
    CompiledGrammar grammar;
    // Only PatternError::None counts as success; any other result leaves the matcher unusable and
    // parsed false.
    grammar.parsed = grammar.matcher.Parse(pattern) == atl::PatternError::None;
    return grammar;
}

// On failure grammar is left as the caller set it; on success it points at the static matcher,
// which lives until the module unloads.
HRESULT Give(const CompiledGrammar& compiled, const atl::CPatternMatcher*& grammar) {
    if (!compiled.parsed) return E_FAIL;
    grammar = &compiled.matcher;
    return S_OK;
}

}  // namespace

HRESULT GetWriteGrammar(const atl::CPatternMatcher*& grammar) {
    // A function-local static is initialised once even when threads race on the first call, so
    // Compile runs at most once per grammar.
    static const CompiledGrammar compiled = Compile(WriteEntries);
    return Give(compiled, grammar);
}

HRESULT GetReadGrammar(const atl::CPatternMatcher*& grammar) {
    static const CompiledGrammar compiled = Compile(ReadEntries);
    return Give(compiled, grammar);
}
