#pragma once
// The two format grammars of the formatted I/O engine: ordered lists of alternatives in the ATL
// pattern syntax, one for printf-style write formats and one for scanf-style read formats. The
// number of the alternative that a piece of a format matches is the piece's kind, on which the
// walkers dispatch. Each list is compiled once into one pattern, "^" followed by every entry in
// braces, joined by "|", so that the capture that took part tells which entry matched.
#include <windows.h>
#include <cstdint>
#include "PatternMatcher.h"

// Kinds of write pieces: the entries of the write grammar.
struct WriteKind {
    enum : std::int32_t {
        Literal,          // text without "%", or "%%"
        Integer,          // d i o u x, with flags, "@" form, width, precision, size b h l I
        IntegerList,      // an integer with a list marker, count and "$S"
        Real,             // f e E g G, size l L
        RealList,
        DefiniteBlock,    // b
        IndefiniteBlock,  // B
        RawBinary,        // y, byte order "!ob" or "!ol"
        Character,        // c
        String,           // s, "$B" or "$C", "q" or "Q"
        StringList,
        Enum,             // "{name}" then s
        EnumList,
        Count
    };
};

// Kinds of read pieces: the entries of the read grammar.
struct ReadKind {
    enum : std::int32_t {
        Literal,
        Integer,
        IntegerList,
        Real,
        RealList,
        Block,       // b
        RawBinary,   // y
        Character,   // c
        Line,        // T: up to and with a line feed
        Rest,        // t: up to the end of the reply
        String,      // s
        CharSet,     // [...] or [^...]
        StringList,
        Enum,        // "{name}" then s
        EnumSet,     // "{name}" then [...]
        EnumList,
        Count
    };
};

// The compiled write or read grammar, built by the first call (safely when two threads make it
// together) and kept until the module unloads. E_FAIL when its pattern cannot be compiled.
HRESULT GetWriteGrammar(const atl::CPatternMatcher*& grammar);
HRESULT GetReadGrammar(const atl::CPatternMatcher*& grammar);
