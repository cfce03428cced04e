/*
 * Writes one number of a write specifier to a sink. The constructor looks for an "@" past the "%".
 * With one, each Write formats the value in that number form through FormatIeeeNumber. Otherwise
 * the constructor parses the specifier once as a printf integer or real conversion and keeps the
 * result, and each Write either repeats a parse failure or appends locale-free number text through
 * WritePrintfNumber. Every path ends in WriteAll, a single narrow Write with flush false.
 */
#include "formattedio/ScalarWrite.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include "formattedio/NumberFormatting.h"

namespace {

// A sink that reports fewer characters than the text holds gives E_UNEXPECTED, so a partial write
// never passes as success.
HRESULT WriteAll(IIoBuffer& sink, std::string_view text) {
    long written = 0;
    const HRESULT hr = sink.Write(text.data(), static_cast<long>(text.size()), &written, false);
    if (FAILED(hr)) return hr;
    return static_cast<std::size_t>(written) == text.size() ? S_OK : E_UNEXPECTED;
}

}  // namespace

template <class T>
CScalarWriter<T>::CScalarWriter(std::string_view specifier)
    : m_specifier(specifier), m_at(specifier.size() > 1 ? specifier.find('@', 1) : std::string_view::npos) {
    // An "@" form skips the printf parse, so m_parsed stays S_OK and m_conversion goes unused.
    if (m_at != std::string_view::npos) return;
    if constexpr (std::is_floating_point_v<T>) {
        m_parsed = ParsePrintfReal(specifier, m_conversion);
    } else {
        m_parsed = ParsePrintfInteger(specifier, m_conversion);
    }
}

template <class T>
HRESULT CScalarWriter<T>::Write(IIoBuffer& sink, T value) const {
    // A failed parse is returned again by every element's Write.
    if (FAILED(m_parsed)) return m_parsed;
    if (m_at != std::string_view::npos) {
        std::string text;
        const HRESULT hr = FormatIeeeNumber(m_specifier, static_cast<int>(m_at), value, text);
        if (FAILED(hr)) return hr;
        return WriteAll(sink, text);
    }
    return WritePrintfNumber<T>(sink, m_conversion, value);
}

template <class T>
HRESULT WritePrintfNumber(IIoBuffer& sink, const PrintfConversion& conversion, T value) {
    CNumberText text;
    if constexpr (std::is_floating_point_v<T>) {
        // Reals are widened to double. Integers become std::int64_t, so an 8-bit 200 stays 200 and
        // a 16-bit -5 stays -5.
        AppendPrintfReal(conversion, static_cast<double>(value), text);
    } else {
        AppendPrintfInteger(conversion, static_cast<std::int64_t>(value), text);
    }
    return WriteAll(sink, text.View());
}

template class CScalarWriter<std::uint8_t>;
template class CScalarWriter<std::int16_t>;
template class CScalarWriter<std::int32_t>;
template class CScalarWriter<std::int64_t>;
template class CScalarWriter<float>;
template class CScalarWriter<double>;
template HRESULT WritePrintfNumber<std::uint8_t>(IIoBuffer&, const PrintfConversion&, std::uint8_t);
template HRESULT WritePrintfNumber<std::int16_t>(IIoBuffer&, const PrintfConversion&, std::int16_t);
template HRESULT WritePrintfNumber<std::int32_t>(IIoBuffer&, const PrintfConversion&, std::int32_t);
template HRESULT WritePrintfNumber<std::int64_t>(IIoBuffer&, const PrintfConversion&, std::int64_t);
template HRESULT WritePrintfNumber<double>(IIoBuffer&, const PrintfConversion&, double);
