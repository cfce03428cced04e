#pragma once
// Rows of the formatted-write tables: a format, its arguments and what the sink must hold after
// the walk (bytes, flush points, result, arguments left on the cursor).
#include <windows.h>
#include <oleauto.h>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>
#include "ComSafeArray.h"
#include "core/IEnumFormatter.h"
#include "formattedio/FormatArguments.h"
#include "formattedio/FormattedWrite.h"
#include "io/IIoBuffer.h"

struct WriteExpect {
    HRESULT result = S_OK;
    std::string bytes;
    std::vector<std::size_t> flushes = {};
    std::size_t remaining = 0;  // arguments the walk must leave on the cursor
};

struct WriteRow {
    std::string format;
    std::function<HRESULT(IIoBuffer*, IEnumFormatter*, std::size_t&)> run;
    WriteExpect expect;
};

// The arguments are kept by value in the row; pointers must outlive the table.
template <class... A>
WriteRow Row(std::string format, WriteExpect expect, A... args) {
    auto run = [format, args...](IIoBuffer* sink, IEnumFormatter* formatter, std::size_t& remaining) {
        auto pack = MakeFormatArguments(args...);
        const HRESULT hr = FormattedWrite(sink, formatter, format, pack.Cursor());
        remaining = pack.Cursor().Remaining();
        return hr;
    };
    return {format, run, std::move(expect)};
}

inline std::string Bytes(std::initializer_list<unsigned char> values) { return std::string(values.begin(), values.end()); }

// A one-dimensional array of the type with the given lower bound, filled from values.
template <class T>
atl::CComSafeArray MakeSafeArray(VARTYPE type, const std::vector<T>& values, LONG lowerBound = 0) {
    SAFEARRAYBOUND bound{static_cast<ULONG>(values.size()), lowerBound};
    atl::CComSafeArray array(::SafeArrayCreate(type, 1, &bound));
    void* data = nullptr;
    if (array.Get() && SUCCEEDED(::SafeArrayAccessData(array.Get(), &data))) {
        for (std::size_t i = 0; i < values.size(); ++i) static_cast<T*>(data)[i] = values[i];
        ::SafeArrayUnaccessData(array.Get());
    }
    return array;
}
