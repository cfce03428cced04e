/*
 * Writes number, enum and string lists to the sink from the caller's pointer or from a SAFEARRAY.
 * Each public writer first has TakeListArgument take the star arguments and the array or pointer
 * from the cursor and settle the separator and count. WriteSeparated then walks the elements:
 * numbers and strings over the SAFEARRAY's locked data through WriteListElements, enums by
 * fetching each element. What each element's writer sees is the specifier with "$S" removed.
 */
#include "formattedio/ListWrite.h"

#include <windows.h>
#include <oleauto.h>
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include "ComSafeArray.h"
#include "formattedio/CheckSafeArray.h"
#include "formattedio/SafeArrayElements.h"
#include "formattedio/ScalarWrite.h"
#include "formattedio/SpecifierServices.h"
#include "formattedio/SpecifierText.h"
#include "formattedio/TextWrite.h"

namespace {

// A list's element specifier, separator, count and array, as its leading arguments gave them.
template <class T>
struct ListArgument {
    std::string spec;
    char separator = ',';
    long count = 0;
    SAFEARRAY* array = nullptr;  // "$S" form
    const T* elements = nullptr;  // pointer form
};

template <class T>
HRESULT TakeListArgument(std::string_view specifier, CFormatArguments& args, ListArgument<T>& list) {
    list.spec.assign(specifier);
    HRESULT hr = ExpandStarArguments(list.spec, args);
    if (FAILED(hr)) return hr;
    // A count still below 0 after parsing means the marker gave no digits.
    int count = -1;
    std::string separators;
    hr = ParseListSpec(list.spec, &count, separators);
    if (FAILED(hr)) return hr;
    // ParseListSpec succeeds only with at least one separator.
    list.separator = separators.front();

    if (HoldsMarker(list.spec, "$S")) {
        // The array argument is taken before the null and type checks, so the cursor moves past it
        // even when the list then fails.
        hr = args.TakePointer(list.array);
        if (FAILED(hr)) return hr;
        if (!list.array) return E_INVALIDARG;
        // Element types without a VARTYPE have no SAFEARRAY form, yet their argument has already
        // been taken.
        if constexpr (ElementVarType<T>() == VT_EMPTY) {
            return E_UNEXPECTED;
        } else {
            // The marker is removed so that the element writers see only the element conversion.
            RemoveAll(list.spec, "$S");
            hr = CheckSafeArray(list.array, ElementVarType<T>(), nullptr);
            if (FAILED(hr)) return hr;
            LONG upper = 0;
            hr = ::SafeArrayGetUBound(list.array, 1, &upper);
            if (FAILED(hr)) return hr;
            // Upper bound plus one is the length of a zero-based array. Example: a count of 5
            // against an upper bound of 2 writes 3 elements, and a count of 0 or of -1 writes all
            // 3.
            const long length = upper + 1;
            list.count = count < 1 ? length : std::min<long>(count, length);
            return S_OK;
        }
    }
    // Checked before the pointer is taken, so a missing count leaves the pointer argument on the
    // cursor.
    if (count < 0) return E_UNEXPECTED;
    hr = args.TakePointer(list.elements);
    if (FAILED(hr)) return hr;
    if (!list.elements) return E_INVALIDARG;
    list.count = count;
    return S_OK;
}

// Writes count elements through write(index), the separator between them.
template <class WriteElement>
HRESULT WriteSeparated(IIoBuffer& sink, char separator, long count, WriteElement&& write) {
    for (long index = 0; index < count; ++index) {
        HRESULT hr = write(index);
        if (FAILED(hr)) return hr;
        // The separator goes only between elements: a count of 3 writes element, separator,
        // element, separator, element. A count of 0 writes nothing and succeeds.
        if (index + 1 < count) {
            hr = sink.WriteChar(separator, false);
            if (FAILED(hr)) return hr;
        }
    }
    return S_OK;
}

// Writes the list from the pointer or from the locked data of the SAFEARRAY; the unlock's result
// is the result when nothing failed.
template <class T, class WriteOne>
HRESULT WriteListElements(IIoBuffer& sink, const ListArgument<T>& list, WriteOne&& writeOne) {
    const T* elements = list.elements;
    // The pointer form never locks, so it reads straight from the caller's elements.
    atl::CSafeArrayDataAccess lock;
    if (list.array) {
        void* data = nullptr;
        const HRESULT hr = lock.Lock(list.array, &data);
        if (FAILED(hr)) return hr;
        elements = static_cast<const T*>(data);
    }
    const HRESULT hr =
        WriteSeparated(sink, list.separator, list.count, [&](long index) { return writeOne(elements[index]); });
    // The unlock also runs after a failed write, and the write's failure outranks the unlock's
    // result.
    const HRESULT unlocked = lock.Unlock();
    return FAILED(hr) ? hr : unlocked;
}

}  // namespace

template <class T>
HRESULT WriteNumberList(IIoBuffer& sink, std::string_view specifier, CFormatArguments& args) {
    ListArgument<T> list;
    const HRESULT hr = TakeListArgument(specifier, args, list);
    if (FAILED(hr)) return hr;
    // The element specifier is parsed once here, and the one writer serves every element.
    const CScalarWriter<T> writer(list.spec);
    return WriteListElements(sink, list, [&](T value) { return writer.Write(sink, value); });
}

template <class T>
HRESULT WriteEnumList(IIoBuffer& sink, IEnumFormatter& formatter, std::string_view specifier,
                      CFormatArguments& args, const std::string& enumName) {
    ListArgument<T> list;
    const HRESULT hr = TakeListArgument(specifier, args, list);
    if (FAILED(hr)) return hr;
    // Enum values are fetched one by one from an array, not through its locked data.
    return WriteSeparated(sink, list.separator, list.count, [&](long index) {
        T value = 0;
        if (list.array) {
            // The list index serves directly as the position, since the array is zero-based.
            LONG position = index;
            const HRESULT fetched = ::SafeArrayGetElement(list.array, &position, &value);
            if (FAILED(fetched)) return fetched;
        } else {
            value = list.elements[index];
        }
        // The cast sign-extends an int16 VARIANT_BOOL, so -1 reaches the formatter as -1.
        return WriteEnumValue(sink, formatter, list.spec, enumName, static_cast<long>(value), false);
    });
}

template <class T>
HRESULT WriteStringList(IIoBuffer& sink, std::string_view specifier, CFormatArguments& args) {
    ListArgument<T> list;
    const HRESULT hr = TakeListArgument(specifier, args, list);
    if (FAILED(hr)) return hr;
    return WriteListElements(sink, list, [&](const T& element) -> HRESULT {
        if constexpr (std::is_same_v<T, BSTR>) {
            return WriteBstrText(sink, list.spec, element, false);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return WriteCStringText(sink, list.spec, element, false);
        } else {
            // A null element ends the list here; elements already written stay in the sink.
            if (!element) return E_INVALIDARG;
            return WriteFormattedText(sink, list.spec, element, false);
        }
    });
}

// The templates are defined only in this file, so these instantiations are the only element types
// callers can link against.
template HRESULT WriteNumberList<std::uint8_t>(IIoBuffer&, std::string_view, CFormatArguments&);
template HRESULT WriteNumberList<std::int16_t>(IIoBuffer&, std::string_view, CFormatArguments&);
template HRESULT WriteNumberList<std::int32_t>(IIoBuffer&, std::string_view, CFormatArguments&);
template HRESULT WriteNumberList<std::int64_t>(IIoBuffer&, std::string_view, CFormatArguments&);
template HRESULT WriteNumberList<float>(IIoBuffer&, std::string_view, CFormatArguments&);
template HRESULT WriteNumberList<double>(IIoBuffer&, std::string_view, CFormatArguments&);
template HRESULT WriteEnumList<std::int16_t>(IIoBuffer&, IEnumFormatter&, std::string_view, CFormatArguments&,
                                             const std::string&);
template HRESULT WriteEnumList<std::int32_t>(IIoBuffer&, IEnumFormatter&, std::string_view, CFormatArguments&,
                                             const std::string&);
template HRESULT WriteStringList<BSTR>(IIoBuffer&, std::string_view, CFormatArguments&);
template HRESULT WriteStringList<std::string>(IIoBuffer&, std::string_view, CFormatArguments&);
template HRESULT WriteStringList<const char*>(IIoBuffer&, std::string_view, CFormatArguments&);
