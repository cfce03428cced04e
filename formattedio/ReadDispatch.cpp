/*
 * Reads one format item of an instrument reply per entry point, with one function for each kind of
 * read item. Each function copies the item's specifier and picks the stored type from a size
 * letter or a "$B"/"$C" marker. ParseReadSpecifier runs first, because it may take arguments
 * itself; only then is the target pointer taken from CFormatArguments. A suppressed item reads and
 * drops its data without taking a pointer. Enum items read a keyword and turn it into a value
 * through the IEnumFormatter. A failing HRESULT returns at once, while a success code from the
 * reader is passed back so the caller knows whether the reply goes on.
 */
#include "formattedio/ReadDispatch.h"

#include <windows.h>
#include <oleauto.h>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>
#include "ComBSTR.h"
#include "core/AnsiText.h"
#include "formattedio/BinaryRead.h"
#include "formattedio/FormatGrammar.h"
#include "formattedio/ListRead.h"
#include "formattedio/NumberRead.h"
#include "formattedio/SpecifierServices.h"
#include "formattedio/SpecifierText.h"
#include "formattedio/TokenRead.h"

namespace {

// ConvertKeyword compares this name without regard to case, and a match is stored as a 16-bit
// VARIANT_BOOL rather than a 32-bit integer.
constexpr std::string_view VariantBoolName = "VARIANT_BOOL";

std::string SpecifierOf(const FormatItem& item) {
    // A negative length is read as an empty specifier.
    return std::string(item.start, item.length > 0 ? static_cast<std::size_t>(item.length) : 0);
}

// The character in front of the conversion letter, or 0.
char SizeLetter(std::string_view spec) { return spec.size() >= 2 ? spec[spec.size() - 2] : 0; }

// The search starts at index 1, so the first character never counts as a letter or marker.
bool HoldsLetter(std::string_view spec, char letter) { return spec.find(letter, 1) != std::string_view::npos; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII a to z are folded; 'a' minus 32 is 'A', and every other byte is compared as
        // it is.
        const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
        const char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

// Reads one scalar of type T with read(reader, spec, width, &value) and, unless suppressed, stores
// it through the next argument.
template <class T, class Read>
HRESULT ReadScalar(CReplyReader& reader, const FormatItem& item, CFormatArguments& args, Read&& read) {
    // A mutable copy, because ParseReadSpecifier receives it by pointer and may change it.
    std::string spec = SpecifierOf(item);
    bool suppress = false;
    int width = -1;
    // This must run before TakePointer, since the specifier may consume arguments of its own ahead
    // of the target.
    HRESULT hr = ParseReadSpecifier(spec, args, &suppress, &width);
    if (FAILED(hr)) return hr;
    T value{};
    const HRESULT status = read(reader, spec, width, &value);
    // A suppressed item returns the read status without taking a pointer, so the argument cursor
    // does not move for it.
    if (FAILED(status) || suppress) return status;
    T* target = nullptr;
    hr = args.TakePointer(target);
    if (FAILED(hr)) return hr;
    // A null target is refused only after the read, so the value has already left the reply.
    if (!target) return E_INVALIDARG;
    *target = value;
    // The read's own success code is returned, not S_OK, so the caller still sees whether the
    // reply continues.
    return status;
}

template <class T>
HRESULT ReadInteger(CReplyReader& reader, const FormatItem& item, CFormatArguments& args) {
    return ReadScalar<T>(reader, item, args, [](CReplyReader& r, const std::string& spec, int width, T* value) {
        return ReadIntegerValue(r, spec, width, value);
    });
}

template <class T>
HRESULT ReadReal(CReplyReader& reader, const FormatItem& item, CFormatArguments& args) {
    return ReadScalar<T>(reader, item, args, [](CReplyReader& r, const std::string& spec, int width, T* value) {
        return ReadNumberToken(r, spec, width, value);
    });
}

// The length limit of a string token from its width: none below 1, else one place kept for the
// NUL unless the width counts characters and came written in the format.
int TokenLimit(int width, bool fromHash, unsigned options) {
    // A width of 0 or -1 means no limit. For example, width 10 gives 9 when fromHash is set or the
    // option is absent, and 10 otherwise.
    if (width < 1) return -1;
    return fromHash || !(options & WidthCountsCharacters) ? width - 1 : width;
}

// Reads a keyword of at most limit characters under the rule into text, then (unless suppressed)
// turns it into the enum's value through the next argument.
HRESULT ConvertKeyword(IEnumFormatter& formatter, const std::string& enumName, const std::string& keyword,
                       CFormatArguments& args) {
    // For the boolean enum the pointer is still taken before the conversion, so a keyword the
    // formatter refuses has already used up its argument.
    if (EqualsIgnoringCase(enumName, VariantBoolName)) {
        VARIANT_BOOL* target = nullptr;
        HRESULT hr = args.TakePointer(target);
        if (FAILED(hr)) return hr;
        if (!target) return E_INVALIDARG;
        long value = 0;
        hr = formatter.CommandToValue(enumName, keyword, value);
        if (FAILED(hr)) return hr;
        *target = static_cast<VARIANT_BOOL>(value);
        return S_OK;
    }
    // Any other enum is stored through a 32-bit pointer, and the formatter's long result is
    // narrowed to fit.
    std::int32_t* target = nullptr;
    HRESULT hr = args.TakePointer(target);
    if (FAILED(hr)) return hr;
    if (!target) return E_INVALIDARG;
    long value = 0;
    hr = formatter.CommandToValue(enumName, keyword, value);
    if (FAILED(hr)) return hr;
    *target = static_cast<std::int32_t>(value);
    return S_OK;
}

}  // namespace

HRESULT ReadLiteralItem(CReplyReader& reader, const FormatItem& item) {
    const std::string_view piece(item.start, item.length > 0 ? static_cast<std::size_t>(item.length) : 0);
    // Matching stops as soon as a read returns anything but S_IO_CONTINUE, and that status is
    // returned.
    HRESULT status = S_IO_CONTINUE;
    char c = 0;
    for (std::size_t i = 0; i < piece.size() && status == S_IO_CONTINUE; ++i) {
        const char expected = piece[i];
        // The second '%' of a "%%" pair is skipped, so the pair matches one '%' in the reply.
        if (expected == '%' && i > 0 && piece[i - 1] == '%') continue;
        if (!IsReplySpace(expected)) {
            const HRESULT hr = reader.Next(c);
            if (FAILED(hr)) return hr;
            // If the reply has ended, or the character differs from the format, the result is
            // E_UNEXPECTED.
            if (!Delivered(hr) || c != expected) return E_UNEXPECTED;
            status = hr;
            continue;
        }
        // A run of white space in the format is treated as one unit, and next ends just past it.
        std::size_t next = i;
        while (next < piece.size() && IsReplySpace(piece[next])) ++next;
        if (next == piece.size()) {
            // White space ending the piece matches at most one white-space character.
            const HRESULT hr = reader.Next(c);
            if (FAILED(hr)) return hr;
            // A reply that ends where trailing white space was expected still counts as a match.
            if (hr == S_REPLY_ENDED) return S_OK;
            if (IsReplySpace(c)) return hr;
            // A non-space character is pushed back, so the following item reads it first.
            const HRESULT pushed = reader.Unread();
            return FAILED(pushed) ? pushed : S_IO_CONTINUE;
        }
        // Any amount of white space, then the character that follows the run.
        const HRESULT hr = NextAfterSpace(reader, c);
        if (FAILED(hr)) return hr;
        if (c != piece[next]) return E_UNEXPECTED;
        status = hr;
        // The loop's ++i then moves past the character just matched.
        i = next;
    }
    return status;
}

HRESULT ReadIntegerItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args) {
    // Only the character directly in front of the conversion letter picks the type. For example,
    // "%hd" gives int16, and "%d" sees '%' and takes the default int32.
    switch (SizeLetter(std::string_view(item.start, static_cast<std::size_t>(std::max(item.length, 0))))) {
    case 'b':
        return ReadInteger<std::uint8_t>(reader, item, args);
    case 'h':
        return ReadInteger<std::int16_t>(reader, item, args);
    case 'I':
        return ReadInteger<std::int64_t>(reader, item, args);
    default:
        return ReadInteger<std::int32_t>(reader, item, args);
    }
}

HRESULT ReadIntegerListItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args) {
    const std::string spec = SpecifierOf(item);
    if (HoldsLetter(spec, 'b')) return ReadValueList<std::uint8_t>(reader, spec, args);
    if (HoldsLetter(spec, 'h')) return ReadValueList<std::int16_t>(reader, spec, args);
    if (HoldsLetter(spec, 'I')) return ReadValueList<std::int64_t>(reader, spec, args);
    return ReadValueList<std::int32_t>(reader, spec, args);
}

HRESULT ReadRealItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args) {
    const char size = SizeLetter(std::string_view(item.start, static_cast<std::size_t>(std::max(item.length, 0))));
    // For example, "%lf" reads a double, while "%f" and any other size read a float.
    if (size == 'l' || size == 'L') return ReadReal<double>(reader, item, args);
    return ReadReal<float>(reader, item, args);
}

HRESULT ReadRealListItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args) {
    const std::string spec = SpecifierOf(item);
    if (HoldsLetter(spec, 'l') || HoldsLetter(spec, 'L')) return ReadValueList<double>(reader, spec, args);
    return ReadValueList<float>(reader, spec, args);
}

HRESULT ReadBlockItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args) {
    const std::string spec = SpecifierOf(item);
    // The letter in front of the conversion picks the element type of the block, and any other
    // letter reads bytes.
    switch (SizeLetter(spec)) {
    case 'I':
        return ScanBinaryBlock<std::int64_t>(reader, spec, args);
    case 'Z':
        return ScanBinaryBlock<double>(reader, spec, args);
    case 'h':
        return ScanBinaryBlock<std::int16_t>(reader, spec, args);
    case 'l':
        return ScanBinaryBlock<std::int32_t>(reader, spec, args);
    case 'z':
        return ScanBinaryBlock<float>(reader, spec, args);
    default:
        return ScanBinaryBlock<std::uint8_t>(reader, spec, args);
    }
}

HRESULT ReadRawBinaryItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args) {
    const std::string spec = SpecifierOf(item);
    switch (SizeLetter(spec)) {
    case 'h':
        return ScanRawBinary<std::int16_t>(reader, spec, args);
    case 'l':
        // The "l" of "!ol" is the byte-order mark, not a size.
        if (spec.size() >= 3 && spec[spec.size() - 3] == 'o') return ScanRawBinary<std::uint8_t>(reader, spec, args);
        return ScanRawBinary<std::int32_t>(reader, spec, args);
    case 'I':
        return ScanRawBinary<std::int64_t>(reader, spec, args);
    default:
        return ScanRawBinary<std::uint8_t>(reader, spec, args);
    }
}

HRESULT ReadCharItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args) {
    std::string spec = SpecifierOf(item);
    bool suppress = false;
    int width = -1;
    int* countHolder = nullptr;
    HRESULT hr = ParseReadSpecifier(spec, args, &suppress, &width, &countHolder);
    if (FAILED(hr)) return hr;
    // Without a width of at least 1, exactly one character is read.
    const long wanted = width >= 1 ? width : 1;
    IIoBuffer& source = reader.Source();
    if (!suppress) {
        char* target = nullptr;
        hr = args.TakePointer(target);
        if (FAILED(hr)) return hr;
        if (!target) return E_INVALIDARG;
        long actual = 0;
        // The characters go from the source buffer straight into the target, and no terminator is
        // added here. The count holder is set only when the read succeeds.
        hr = source.Read(target, wanted, &actual, false);
        if (SUCCEEDED(hr) && countHolder) *countHolder = static_cast<int>(actual);
        return hr;
    }
    // Dropped in bounded steps, whatever the width.
    std::vector<char> scratch(static_cast<std::size_t>(std::min(wanted, 4096L)));
    long taken = 0;
    hr = S_IO_CONTINUE;
    while (taken < wanted && hr == S_IO_CONTINUE) {
        long actual = 0;
        hr = source.Read(scratch.data(), std::min(wanted - taken, static_cast<long>(scratch.size())), &actual, false);
        if (FAILED(hr)) return hr;
        // A read that delivers nothing ends the loop, so a short reply cannot make it spin.
        if (actual == 0) break;
        taken += actual;
    }
    return hr;
}

HRESULT ReadStringItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args) {
    CStopRule stop;
    unsigned options = 0;
    // Line stops at '\n' and keeps it; Rest has no stop rule and reads to the end; String skips
    // leading space and stops at a blank. A character set takes its rule from ParseCharSet.
    switch (item.kind) {
    case ReadKind::Line:
        options = DiscardRest | Terminate | KeepStop;
        stop = CStopRule("\n");
        break;
    case ReadKind::Rest:
        options = DiscardRest | Terminate;
        break;
    case ReadKind::String:
        options = SkipLeadingSpace | DiscardRest | Terminate;
        stop = CStopRule(" ");
        break;
    default: {
        options = Terminate | WidthCountsCharacters;
        char stopChar = 0;
        std::string scanSpec;
        HRESULT hr = ParseCharSet(item, stopChar, scanSpec);
        if (FAILED(hr)) return hr;
        // An empty set text means the item names a single stop character and no bracket.
        if (scanSpec.empty()) {
            stop = CStopRule(std::string_view(&stopChar, 1));
        } else {
            hr = CStopRule::FromBracket(scanSpec, stop);
            if (FAILED(hr)) return hr;
        }
        break;
    }
    }

    std::string spec = SpecifierOf(item);
    // Markers count only in front of a character set, never inside it.
    const std::string head = spec.substr(0, spec.find('[', 1));
    const bool fromHash = head.find('#', 1) != std::string::npos;
    bool suppress = false;
    int width = -1;
    int* countHolder = nullptr;
    HRESULT hr = ParseReadSpecifier(spec, args, &suppress, &width, &countHolder);
    if (FAILED(hr)) return hr;
    const int limit = TokenLimit(width, fromHash, options);

    // A suppressed token is read with an empty target, and no pointer is taken.
    if (suppress) return ReadToken(reader, limit, countHolder, stop, options, TokenTarget{});
    if (HoldsMarker(head, "$B")) {
        BSTR* target = nullptr;
        hr = args.TakePointer(target);
        if (FAILED(hr)) return hr;
        if (!target) return E_INVALIDARG;
        std::string text;
        // The token is read into a narrow string first, so on failure the BSTR in the target is
        // left as it was.
        const HRESULT status = ReadToken(reader, limit, countHolder, stop, options, TokenTarget{nullptr, &text});
        if (FAILED(status)) return status;
        // The old BSTR is freed only after the new text is ready, and the target then owns the
        // detached result.
        atl::CComBSTR converted(AnsiToWide(text));
        ::SysFreeString(*target);
        *target = converted.Detach();
        return status;
    }
    if (HoldsMarker(head, "$C")) {
        std::string* target = nullptr;
        hr = args.TakePointer(target);
        if (FAILED(hr)) return hr;
        if (!target) return E_INVALIDARG;
        target->clear();
        // When there is no limit, room for 100 characters is reserved; otherwise the limit plus
        // one.
        target->reserve(limit < 0 ? 100 : static_cast<std::size_t>(limit) + 1);
        return ReadToken(reader, limit, countHolder, stop, options, TokenTarget{nullptr, target});
    }
    char* target = nullptr;
    hr = args.TakePointer(target);
    if (FAILED(hr)) return hr;
    if (!target) return E_INVALIDARG;
    // With no marker, the token is written into the caller's char buffer, bounded by the limit.
    return ReadToken(reader, limit, countHolder, stop, options, TokenTarget{target, nullptr});
}

HRESULT ReadStringListItem(CReplyReader& reader, const FormatItem& item, CFormatArguments& args) {
    const std::string spec = SpecifierOf(item);
    // The marker picks the element type of the list in the same way as for a single string: BSTR,
    // std::string or a char buffer.
    if (HoldsMarker(spec, "$B")) return ScanStringList<BSTR>(reader, spec, args, 0);
    if (HoldsMarker(spec, "$C")) return ScanStringList<std::string>(reader, spec, args, 0);
    return ScanStringList<char*>(reader, spec, args, 0);
}

HRESULT ReadEnumItem(CReplyReader& reader, IEnumFormatter* formatter, const FormatItem& item,
                     CFormatArguments& args) {
    if (!formatter) return E_INVALIDARG;
    std::string spec = SpecifierOf(item);
    bool suppress = false;
    int* countHolder = nullptr;
    std::string enumName;
    HRESULT hr = ParseReadSpecifier(spec, args, &suppress, nullptr, &countHolder, &enumName);
    if (FAILED(hr)) return hr;
    // The longest keyword the formatter knows for this enum bounds the token, and a negative
    // answer counts as 0.
    int limit = static_cast<int>(std::max(formatter->GetMaxCommandLength(enumName), 0L));
    unsigned options = SkipLeadingSpace | Terminate;
    const std::string_view ending = spec.size() >= 2 ? std::string_view(spec).substr(spec.size() - 2) : "";
    // A quoted form adds 2 for the quote characters. "Qs" also drops the quotes from the keyword,
    // while "qs" keeps them.
    if (ending == "Qs") {
        limit += 2;
        options |= QuoteAware | DropQuotes;
    } else if (ending == "qs") {
        limit += 2;
        options |= QuoteAware;
    }
    std::string keyword;
    if (!suppress) keyword.reserve(static_cast<std::size_t>(limit) + 1);
    const HRESULT status = ReadToken(reader, limit, countHolder, CStopRule(" "), options,
                                     suppress ? TokenTarget{} : TokenTarget{nullptr, &keyword});
    if (FAILED(status) || suppress) return status;
    hr = ConvertKeyword(*formatter, enumName, keyword, args);
    // A conversion failure overrides the read status; otherwise the reader's success code is
    // returned.
    return FAILED(hr) ? hr : status;
}

HRESULT ReadEnumSetItem(CReplyReader& reader, IEnumFormatter* formatter, const FormatItem& item,
                        CFormatArguments& args) {
    if (!formatter) return E_INVALIDARG;
    char stopChar = 0;
    std::string scanSpec;
    HRESULT hr = ParseCharSet(item, stopChar, scanSpec);
    if (FAILED(hr)) return hr;
    // The single stop character is the default rule, and a bracket set, when present, replaces it.
    CStopRule stop(std::string_view(&stopChar, 1));
    if (!scanSpec.empty()) {
        hr = CStopRule::FromBracket(scanSpec, stop);
        if (FAILED(hr)) return hr;
    }
    std::string spec = SpecifierOf(item);
    bool suppress = false;
    int* countHolder = nullptr;
    std::string enumName;
    hr = ParseReadSpecifier(spec, args, &suppress, nullptr, &countHolder, &enumName);
    if (FAILED(hr)) return hr;
    const long limit = std::max(formatter->GetMaxCommandLength(enumName), 0L);

    // No white space skipped, no quotes: the run up to a character outside the set.
    std::string keyword;
    HRESULT status = S_IO_CONTINUE;
    // The loop ends after limit characters, at the end of the reply (status S_OK), at a character
    // that stops it (pushed back), or on any status other than S_IO_CONTINUE.
    for (long consumed = 0; consumed < limit && status == S_IO_CONTINUE; ++consumed) {
        char c = 0;
        const HRESULT got = reader.Next(c);
        if (FAILED(got)) return got;
        if (got == S_REPLY_ENDED) {
            status = S_OK;
            break;
        }
        if (stop.Stops(c)) {
            const HRESULT pushed = reader.Unread();
            if (FAILED(pushed)) return pushed;
            break;
        }
        status = got;
        if (!suppress) keyword += c;
    }
    // The count holder is written only when the keyword is kept.
    if (countHolder && !suppress) *countHolder = static_cast<int>(keyword.size());
    if (suppress) return status;
    hr = ConvertKeyword(*formatter, enumName, keyword, args);
    return FAILED(hr) ? hr : status;
}

HRESULT ReadEnumListItem(CReplyReader& reader, IEnumFormatter* formatter, const FormatItem& item,
                         CFormatArguments& args) {
    if (!formatter) return E_INVALIDARG;
    const std::string spec = SpecifierOf(item);
    constexpr unsigned options = SkipLeadingSpace | Terminate | DropQuotes;
    // This match is case-sensitive, unlike ConvertKeyword's: only the exact "{VARIANT_BOOL}" gives
    // 16-bit elements, and everything else gives 32-bit ones.
    if (spec.find("{VARIANT_BOOL}") != std::string::npos) {
        return ScanEnumList<std::int16_t>(reader, *formatter, spec, args, options);
    }
    return ScanEnumList<std::int32_t>(reader, *formatter, spec, args, options);
}
