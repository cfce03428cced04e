/*
 * Writes the binary items of a formatted print: IEEE 488.2 blocks and raw element bytes without a
 * header. PrintBinaryBlock and PrintRawBinary each expand the specifier and read its element
 * count. They take the elements either from the caller's pointer or from a locked one-dimensional,
 * zero-based SAFEARRAY ("$S"), then pass them to WriteBlock or WriteRaw. Multi-byte elements are
 * reversed for blocks when the sink reports a big-endian instrument, and for raw items unless the
 * specifier holds "!ol". The SAFEARRAY lock kept in BinaryArgument is released after the write.
 */
#include "formattedio/BinaryWrite.h"

#include <windows.h>
#include <oleauto.h>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include "ComSafeArray.h"
#include "formattedio/SpecifierServices.h"
#include "formattedio/SpecifierText.h"

namespace {

// This is the largest length with nine digits, so the digit count of a definite header stays one
// character.
constexpr long long LargestDefiniteLength = 999999999;

// The number at the first digit of the specifier, or -1 when it has no digit.
HRESULT ReadElementCount(std::string_view spec, long& count) {
    count = -1;
    const std::size_t first = spec.find_first_of("0123456789");
    if (first == std::string_view::npos) return S_OK;
    int value = 0;
    // A run too large for an int makes from_chars report an error, which becomes E_UNEXPECTED. For
    // example, a specifier holding 16 gives a count of 16.
    const auto [end, error] = std::from_chars(spec.data() + first, spec.data() + spec.size(), value);
    if (error != std::errc()) return E_UNEXPECTED;
    count = value;
    return S_OK;
}

// The elements of one item: from the caller's pointer, or the locked data of its SAFEARRAY.
template <class T>
struct BinaryArgument {
    std::string spec;
    long count = -1;  // from the specifier
    const T* elements = nullptr;
    long arrayLength = -1;  // "$S" form: the array's element count
    // The lock stays held from TakeSafeArray until the Print function unlocks it after writing.
    atl::CSafeArrayDataAccess lock;
};

// Takes the SAFEARRAY of a "$S" item and locks its data.
template <class T>
HRESULT TakeSafeArray(CFormatArguments& args, BinaryArgument<T>& item) {
    SAFEARRAY* array = nullptr;
    HRESULT hr = args.TakePointer(array);
    if (FAILED(hr)) return hr;
    if (!array) return E_INVALIDARG;
    LONG lower = 0;
    // Only one dimension, matching element size and lower bound 0 are accepted, so the data can be
    // indexed from 0 like a plain pointer.
    if (::SafeArrayGetDim(array) != 1 || ::SafeArrayGetElemsize(array) != sizeof(T) ||
        FAILED(::SafeArrayGetLBound(array, 1, &lower)) || lower != 0) {
        return E_INVALIDARG;
    }
    void* data = nullptr;
    hr = item.lock.Lock(array, &data);
    if (FAILED(hr)) return hr;
    LONG upper = 0;
    hr = ::SafeArrayGetUBound(array, 1, &upper);
    if (FAILED(hr)) return hr;
    item.elements = static_cast<const T*>(data);
    // The lower bound is 0, so the count is upper + 1; an empty array has upper -1 and gives 0.
    item.arrayLength = upper + 1;
    return S_OK;
}

// The pointer to the first element. Bytes may also come as char data, a byte buffer held as text.
template <class T>
HRESULT TakeElements(CFormatArguments& args, const T*& elements) {
    HRESULT hr = args.TakePointer(elements);
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        if (FAILED(hr)) {
            const char* bytes = nullptr;
            hr = args.TakePointer(bytes);
            elements = reinterpret_cast<const std::uint8_t*>(bytes);
        }
    }
    return hr;
}

template <class T>
HRESULT ExpandAndCount(std::string_view specifier, CFormatArguments& args, BinaryArgument<T>& item) {
    item.spec.assign(specifier);
    const HRESULT hr = ExpandStarArguments(item.spec, args);
    if (FAILED(hr)) return hr;
    // The count is read from the expanded specifier, not from the one passed in.
    return ReadElementCount(item.spec, item.count);
}

// Writes one element, its bytes reversed when asked.
template <class T>
HRESULT WriteElement(IIoBuffer& sink, const T& element, bool reverse) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &element, sizeof(T));
    // For example, an int16 0x0102 stored as 02 01 is written as 01 02.
    if (reverse) std::reverse(bytes, bytes + sizeof(T));
    long written = 0;
    const HRESULT hr = sink.Write(bytes, static_cast<long>(sizeof(T)), &written, false);
    if (FAILED(hr)) return hr;
    // A short write is reported as E_UNEXPECTED.
    return written == static_cast<long>(sizeof(T)) ? S_OK : E_UNEXPECTED;
}

template <class T>
HRESULT WriteElements(IIoBuffer& sink, const T* elements, long count, bool reverse) {
    for (long index = 0; index < count; ++index) {
        const HRESULT hr = WriteElement(sink, elements[index], reverse);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

template <class T>
HRESULT WriteBlock(IIoBuffer& sink, const T* elements, long count, bool definite) {
    // The product is taken in 64 bits so a large count cannot overflow long before the limit
    // check.
    const long long length = static_cast<long long>(count) * static_cast<long long>(sizeof(T));
    std::string header;
    if (definite) {
        if (length > LargestDefiniteLength) return E_INVALIDARG;
        // "#%d%s": the number of digits of the length, which is a single digit here, then the length.
        const std::string digits = std::to_string(length);
        // For example, 3 int32 elements give length 12 and the header "#212".
        header.assign(1, '#').append(1, static_cast<char>('0' + digits.size())).append(digits);
    } else {
        header = "#0";
    }
    HRESULT hr = sink.Write(header.c_str(), nullptr, false);
    if (FAILED(hr)) return hr;
    hr = WriteElements(sink, elements, count, sizeof(T) > 1 && sink.GetInstrumentBigEndian());
    // A definite block ends right after its payload. Only a "#0" block is closed with a line feed.
    if (FAILED(hr) || definite) return hr;
    long written = 0;
    hr = sink.Write("\n", &written, false);
    if (FAILED(hr)) return hr;
    return written == 1 ? S_OK : E_UNEXPECTED;
}

template <class T>
HRESULT WriteRaw(IIoBuffer& sink, const T* elements, long count, bool asStored) {
    // Without "!ol", every multi-byte element is reversed whatever the sink reports. Bytes go out
    // unchanged.
    if (!asStored) return WriteElements(sink, elements, count, sizeof(T) > 1);
    if (count == 0) return S_OK;
    const long long length = static_cast<long long>(count) * static_cast<long long>(sizeof(T));
    // The whole payload goes in one Write, so its length must fit a long.
    if (length > LONG_MAX) return E_INVALIDARG;
    long written = 0;
    const HRESULT hr = sink.Write(reinterpret_cast<const char*>(elements), static_cast<long>(length), &written, false);
    if (FAILED(hr)) return hr;
    return written == length ? S_OK : E_UNEXPECTED;
}

}  // namespace

template <class T>
HRESULT PrintBinaryBlock(IIoBuffer& sink, std::string_view specifier, CFormatArguments& args, bool definite) {
    BinaryArgument<T> item;
    HRESULT hr = ExpandAndCount(specifier, args, item);
    if (FAILED(hr)) return hr;
    long count = item.count;
    if (HoldsMarker(item.spec, "$S")) {
        hr = TakeSafeArray(args, item);
        if (FAILED(hr)) return hr;
        // A count below 1, or not less than the array length, writes the whole array. For example,
        // with a 10-element array, count 3 writes 3 and count 0 writes 10.
        if (count < 1 || count >= item.arrayLength) count = item.arrayLength;
    } else {
        // The pointer form has no length of its own, so the specifier must give a count.
        if (count < 0) return E_UNEXPECTED;
        hr = TakeElements(args, item.elements);
        if (FAILED(hr)) return hr;
        if (!item.elements) return E_INVALIDARG;
    }
    hr = WriteBlock(sink, item.elements, count, definite);
    // Unlock runs whatever the write returned, and a write failure is reported in place of the
    // unlock result.
    const HRESULT unlocked = item.lock.Unlock();
    return FAILED(hr) ? hr : unlocked;
}

template <class T>
HRESULT PrintRawBinary(IIoBuffer& sink, std::string_view specifier, CFormatArguments& args) {
    BinaryArgument<T> item;
    HRESULT hr = ExpandAndCount(specifier, args, item);
    if (FAILED(hr)) return hr;
    long count = item.count;
    if (HoldsMarker(item.spec, "$S")) {
        hr = TakeSafeArray(args, item);
        if (FAILED(hr)) return hr;
        // Unlike blocks, a raw count of 0 writes nothing; only a missing count (-1) takes the
        // whole array.
        count = count < 0 ? item.arrayLength : std::min(count, item.arrayLength);
    } else {
        hr = TakeElements(args, item.elements);
        if (FAILED(hr)) return hr;
        if (!item.elements) return E_INVALIDARG;
        if (count < 0) return E_UNEXPECTED;
    }
    hr = WriteRaw(sink, item.elements, count, HoldsMarker(item.spec, "!ol"));
    const HRESULT unlocked = item.lock.Unlock();
    return FAILED(hr) ? hr : unlocked;
}

template HRESULT PrintBinaryBlock<std::uint8_t>(IIoBuffer&, std::string_view, CFormatArguments&, bool);
template HRESULT PrintBinaryBlock<std::int16_t>(IIoBuffer&, std::string_view, CFormatArguments&, bool);
template HRESULT PrintBinaryBlock<std::int32_t>(IIoBuffer&, std::string_view, CFormatArguments&, bool);
template HRESULT PrintBinaryBlock<float>(IIoBuffer&, std::string_view, CFormatArguments&, bool);
template HRESULT PrintBinaryBlock<double>(IIoBuffer&, std::string_view, CFormatArguments&, bool);
template HRESULT PrintBinaryBlock<std::int64_t>(IIoBuffer&, std::string_view, CFormatArguments&, bool);
// Raw items are instantiated for integers only; blocks also take float and double.
template HRESULT PrintRawBinary<std::uint8_t>(IIoBuffer&, std::string_view, CFormatArguments&);
template HRESULT PrintRawBinary<std::int16_t>(IIoBuffer&, std::string_view, CFormatArguments&);
template HRESULT PrintRawBinary<std::int32_t>(IIoBuffer&, std::string_view, CFormatArguments&);
template HRESULT PrintRawBinary<std::int64_t>(IIoBuffer&, std::string_view, CFormatArguments&);
