/*
 * Compiles the selector element pattern once, in a function-local static, and hands out the
 * matcher, or 0x80000000 when it failed to compile.
 */
#include "capi/SelectorGrammar.h"

#include "capi/StatusTables.h"

namespace {

constexpr const char* SelectorElementPattern =
    R"pattern(^((\b*{[a-zA-Z_!]+?}{[0-9]+}\b*-\b*{[a-zA-Z_!]+?}{[0-9]+}\b*)|(\b*{[a-zA-Z_!0-9]+}\b*))$)pattern";

struct CompiledGrammar {
    CompiledGrammar() : compiled(matcher.Parse(SelectorElementPattern) == atl::PatternError::None) {}
    atl::CPatternMatcher matcher;
    bool compiled;
};

}  // namespace

ViStatus GetSelectorGrammar(const atl::CPatternMatcher*& grammar) {
    // Built on the first call, even when first calls run concurrently; later calls reuse the same
    // result.
    static const CompiledGrammar selectorGrammar;
    grammar = selectorGrammar.compiled ? &selectorGrammar.matcher : nullptr;
    return grammar ? VI_SUCCESS : UnlistedFailure;
}
