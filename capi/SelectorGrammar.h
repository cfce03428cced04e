#pragma once
// The compiled pattern of one element of a repeated-capability selector: a range such as
// "OutputChannel1-OutputChannel3" (capture groups 0 to 3: first prefix, first number, second
// prefix, last number) or a single name (group 4), each with blanks around it.
#include "PatternMatcher.h"
#include "capi/qvstrovi.h"

// 0 with the pattern, compiled once on first use; 0x80000000 when it could not be compiled.
ViStatus GetSelectorGrammar(const atl::CPatternMatcher*& grammar);
