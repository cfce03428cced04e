#include "formattedio/ScalarWrite.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include "formattedio/NumberFormatting.h"
#include "formattedio/NumberText.h"

template <class T>
HRESULT WriteScalarValue(IIoBuffer& sink, std::string_view specifier, T value) {
    std::string text;
    HRESULT hr = S_OK;
    const std::size_t at = specifier.size() > 1 ? specifier.find('@', 1) : std::string_view::npos;
    if (at != std::string_view::npos) {
        hr = FormatIeeeNumber(specifier, static_cast<int>(at), value, text);
    } else if constexpr (std::is_floating_point_v<T>) {
        hr = FormatPrintfReal(specifier, static_cast<double>(value), text);
    } else {
        hr = FormatPrintfInteger(specifier, static_cast<std::int64_t>(value), text);
    }
    if (FAILED(hr)) return hr;
    long written = 0;
    hr = sink.Write(text.c_str(), &written, false);
    if (FAILED(hr)) return hr;
    return static_cast<std::size_t>(written) == text.size() ? S_OK : E_UNEXPECTED;
}

template HRESULT WriteScalarValue<std::uint8_t>(IIoBuffer&, std::string_view, std::uint8_t);
template HRESULT WriteScalarValue<std::int16_t>(IIoBuffer&, std::string_view, std::int16_t);
template HRESULT WriteScalarValue<std::int32_t>(IIoBuffer&, std::string_view, std::int32_t);
template HRESULT WriteScalarValue<std::int64_t>(IIoBuffer&, std::string_view, std::int64_t);
template HRESULT WriteScalarValue<float>(IIoBuffer&, std::string_view, float);
template HRESULT WriteScalarValue<double>(IIoBuffer&, std::string_view, double);
