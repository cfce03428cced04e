/*
 * Turns one parsed write item into bytes. Each dispatcher copies the item's text and, where it
 * does so, expands its stars. It then picks the argument type from the letters of the specifier,
 * takes the value or array from the argument cursor and hands off to the scalar, list, binary,
 * text or enum writer. The type is chosen at run time by letter and reaches the templated writers
 * through WithIntegerType or a switch.
 */
#include "formattedio/WriteDispatch.h"

#include <windows.h>
#include <oleauto.h>
#include <cstdint>
#include <string>
#include <string_view>
#include "formattedio/BinaryWrite.h"
#include "formattedio/ListWrite.h"
#include "formattedio/NumberText.h"
#include "formattedio/ScalarWrite.h"
#include "formattedio/SpecifierServices.h"
#include "formattedio/SpecifierText.h"
#include "formattedio/TextWrite.h"

namespace {

// Compared with the enum name taken out of the specifier; only this name selects a 16-bit
// argument.
constexpr std::string_view VariantBoolName = "VARIANT_BOOL";

// A length of zero or less gives the empty text rather than a negative size.
std::string SpecifierOf(const FormatItem& item) {
    return std::string(item.start, item.length > 0 ? static_cast<std::size_t>(item.length) : 0);
}

// Takes a value of type T from the cursor and writes it with the specifier.
template <class T>
HRESULT WriteIntegerValue(IIoBuffer& sink, const std::string& spec, CFormatArguments& args) {
    // T decides which TakeInteger overload runs, and so how the argument is taken from the cursor.
    T value = 0;
    const HRESULT hr = args.TakeInteger(value);
    if (FAILED(hr)) return hr;
    return WriteScalarValue<T>(sink, spec, value);
}

// The character in front of the conversion letter, or 0.
char SizeLetter(const std::string& spec) { return spec.size() >= 2 ? spec[spec.size() - 2] : 0; }

}  // namespace

IntegerSize TakeIntegerSize(std::string& spec) {
    // The search starts after index 0. Worked: "%bd" becomes "%d" and takes a byte, "%Id" becomes
    // "%I64d" and takes 64 bits, and "%hd" stays as it is and takes 16 bits.
    const std::size_t byteSize = spec.find('b', 1);
    if (byteSize != std::string::npos) {
        spec.erase(byteSize, 1);
        return IntegerSize::Byte;
    }
    // Reached only without a 'b', so 'b' wins over 'I' and 'h'; every 'I' is widened, so the
    // conversion reads the 64-bit argument taken for it.
    if (spec.find('I') != std::string::npos) {
        ReplaceAll(spec, "I", "I64");
        return IntegerSize::LongLong;
    }
    return spec.find('h') != std::string::npos ? IntegerSize::Short : IntegerSize::Long;
}

HRESULT WriteIntegerItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args) {
    std::string spec = SpecifierOf(item);
    // Stars come first: their int arguments lie ahead of the value on the cursor, and the size is
    // then read from the expanded text.
    const HRESULT hr = ExpandStarArguments(spec, args);
    if (FAILED(hr)) return hr;
    return WithIntegerType(TakeIntegerSize(spec),
                           [&](auto zero) { return WriteIntegerValue<decltype(zero)>(sink, spec, args); });
}

HRESULT WriteIntegerListItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args) {
    std::string spec = SpecifierOf(item);
    // No star expansion here: the specifier goes to WriteNumberList as TakeIntegerSize left it.
    return WithIntegerType(TakeIntegerSize(spec),
                           [&](auto zero) { return WriteNumberList<decltype(zero)>(sink, spec, args); });
}

HRESULT WriteRealListItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args) {
    const std::string spec = SpecifierOf(item);
    // "L" means double here too: the engine has no longer real.
    if (spec.find_first_of("Ll") != std::string::npos) return WriteNumberList<double>(sink, spec, args);
    return WriteNumberList<float>(sink, spec, args);
}

HRESULT WriteBlockItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args, bool definite) {
    const std::string spec = SpecifierOf(item);
    // Checked before SizeLetter, so a one-character specifier is an error and not a byte block.
    // Worked: "%b" gives '%' and bytes, "%lB" gives 32-bit elements and "%Zb" doubles.
    if (spec.size() < 2) return E_INVALIDARG;
    switch (SizeLetter(spec)) {
    case 'I':
        return PrintBinaryBlock<std::int64_t>(sink, spec, args, definite);
    case 'Z':
        return PrintBinaryBlock<double>(sink, spec, args, definite);
    case 'h':
        return PrintBinaryBlock<std::int16_t>(sink, spec, args, definite);
    case 'l':
        return PrintBinaryBlock<std::int32_t>(sink, spec, args, definite);
    case 'z':
        return PrintBinaryBlock<float>(sink, spec, args, definite);
    default:
        return PrintBinaryBlock<std::uint8_t>(sink, spec, args, definite);
    }
}

HRESULT WriteRawBinaryItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args) {
    const std::string spec = SpecifierOf(item);
    if (spec.size() < 2) return E_INVALIDARG;
    switch (SizeLetter(spec)) {
    case 'h':
        return PrintRawBinary<std::int16_t>(sink, spec, args);
    case 'l':
        // The "l" of "!ol" is the byte-order mark, not a size.
        if (spec.size() >= 3 && spec[spec.size() - 3] == 'o') return PrintRawBinary<std::uint8_t>(sink, spec, args);
        return PrintRawBinary<std::int32_t>(sink, spec, args);
    case 'I':
        return PrintRawBinary<std::int64_t>(sink, spec, args);
    default:
        return PrintRawBinary<std::uint8_t>(sink, spec, args);
    }
}

HRESULT WriteCharItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args) {
    std::string spec = SpecifierOf(item);
    HRESULT hr = ExpandStarArguments(spec, args);
    // Stars first, then one int; FormatPrintfChar builds the text, and the sink must take all of
    // it or the result is E_UNEXPECTED.
    if (FAILED(hr)) return hr;
    int value = 0;
    hr = args.TakeInteger(value);
    if (FAILED(hr)) return hr;
    std::string text;
    hr = FormatPrintfChar(spec, value, text);
    if (FAILED(hr)) return hr;
    long written = 0;
    hr = sink.Write(text.c_str(), &written, false);
    if (FAILED(hr)) return hr;
    return static_cast<std::size_t>(written) == text.size() ? hr : E_UNEXPECTED;
}

HRESULT WriteStringItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args) {
    std::string spec = SpecifierOf(item);
    HRESULT hr = ExpandStarArguments(spec, args);
    if (FAILED(hr)) return hr;
    // Markers are looked for after stars are expanded; "$B" is tested before "$C", so a specifier
    // holding both reads a BSTR.
    if (HoldsMarker(spec, "$B")) {
        BSTR text = nullptr;
        hr = args.TakePointer(text);
        if (FAILED(hr)) return hr;
        if (!text) return E_INVALIDARG;
        return WriteBstrText(sink, spec, text, false);
    }
    if (HoldsMarker(spec, "$C")) {
        const std::string* text = nullptr;
        hr = args.TakeObject(text);
        if (FAILED(hr)) return hr;
        RemoveAll(spec, "$C");
        return WriteCStringText(sink, spec, *text, false);
    }
    const char* text = nullptr;
    hr = args.TakePointer(text);
    if (FAILED(hr)) return hr;
    if (!text) return E_INVALIDARG;
    // The pointer becomes a string_view by its terminating NUL, so the text ends there.
    return WriteCStringText(sink, spec, text, false);
}

HRESULT WriteStringListItem(IIoBuffer& sink, const FormatItem& item, CFormatArguments& args) {
    const std::string spec = SpecifierOf(item);
    const bool bstr = HoldsMarker(spec, "$B");
    // Checked before any argument is taken, so the cursor is left untouched on this failure.
    if (HoldsMarker(spec, "$S") && !bstr) return E_UNEXPECTED;
    if (bstr) return WriteStringList<BSTR>(sink, spec, args);
    if (HoldsMarker(spec, "$C")) return WriteStringList<std::string>(sink, spec, args);
    return WriteStringList<const char*>(sink, spec, args);
}

HRESULT WriteEnumItem(IIoBuffer& sink, IEnumFormatter* formatter, const FormatItem& item, CFormatArguments& args) {
    if (!formatter) return E_INVALIDARG;
    std::string spec = SpecifierOf(item);
    std::string enumName;
    // ExpandStarArguments also moves the "{name}" into enumName, which is passed on even when
    // empty, unlike in the list form.
    const HRESULT hr = ExpandStarArguments(spec, args, &enumName);
    if (FAILED(hr)) return hr;
    return WriteEnumArgument(sink, *formatter, spec, enumName, args);
}

HRESULT WriteEnumArgument(IIoBuffer& sink, IEnumFormatter& formatter, std::string_view spec,
                          const std::string& enumName, CFormatArguments& args) {
    long value = 0;
    HRESULT hr;
    // Worked: VARIANT_TRUE arrives as the 16-bit -1 and reaches the formatter as long -1, not
    // 65535, since int16_t widens with its sign.
    if (enumName == VariantBoolName) {
        std::int16_t flag = 0;
        hr = args.TakeInteger(flag);
        value = flag;
    } else {
        std::int32_t number = 0;
        hr = args.TakeInteger(number);
        value = number;
    }
    if (FAILED(hr)) return hr;
    return WriteEnumValue(sink, formatter, spec, enumName, value, false);
}

HRESULT WriteEnumListItem(IIoBuffer& sink, IEnumFormatter* formatter, const FormatItem& item,
                          CFormatArguments& args) {
    if (!formatter) return E_INVALIDARG;
    std::string spec = SpecifierOf(item);
    std::string enumName;
    const HRESULT hr = ExpandStarArguments(spec, args, &enumName);
    if (FAILED(hr)) return hr;
    if (enumName.empty()) return E_INVALIDARG;
    if (enumName == VariantBoolName) return WriteEnumList<std::int16_t>(sink, *formatter, spec, args, enumName);
    return WriteEnumList<std::int32_t>(sink, *formatter, spec, args, enumName);
}
