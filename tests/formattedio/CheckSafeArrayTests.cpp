/*
 * Checks CheckSafeArray against a table of arrays: valid and empty byte arrays, a request for any
 * type through VT_NULL, a null pointer, and two-dimensional, one-based and wrongly typed arrays.
 * Each row runs twice, first without a reporter to see the plain HRESULT, then with a fake
 * reporter to see the code it returns and the single report it records.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>
#include <string>
#include <vector>

#include "ComSafeArray.h"
#include "formattedio/CheckSafeArray.h"
#include "tests/formattedio/WriteTestSupport.h"
#include "tests/io/FakeErrorReporter.h"

namespace {

// A row whose report has an empty operation expects success and no report in both runs.
struct CheckRow {
    const char* what;
    SAFEARRAY* array;
    VARTYPE expected;
    HRESULT withoutReporter;
    CFakeErrorReporter::Report report;  // empty operation: nothing reported
};

TEST(CheckSafeArrayTest, ShapeAndTypeWithAndWithoutReporter) {
    const auto bytes = MakeSafeArray<BYTE>(VT_UI1, {1, 2});
    const auto empty = MakeSafeArray<BYTE>(VT_UI1, {});
    const auto oneBased = MakeSafeArray<BYTE>(VT_UI1, {1}, 1);
    // The doubles pass in the "any type" row, where VT_NULL asks for no element type, and fail
    // where VT_UI1 is wanted.
    const auto doubles = MakeSafeArray<double>(VT_R8, {1});
    // Two bounds of two elements each make a 2x2 array, which fails on its dimension count alone.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    const atl::CComSafeArray twoDimensional(::SafeArrayCreate(VT_UI1, 2, bounds));
    // The value text every invalid-argument report is expected to carry.
    const std::string invalid = "psa=<Unknown Value>";
    const std::vector<CheckRow> rows = {
        {"bytes", bytes.Get(), VT_UI1, S_OK, {}},
        {"empty bytes", empty.Get(), VT_UI1, S_OK, {}},
        {"any type", doubles.Get(), VT_NULL, S_OK, {}},
        {"null", nullptr, VT_UI1, E_POINTER, {"NullPointer", "SAFEARRAY is NULL.", ""}},
        {"null, any type", nullptr, VT_NULL, E_POINTER, {"NullPointer", "SAFEARRAY is NULL.", ""}},
        {"two dimensions", twoDimensional.Get(), VT_NULL, E_INVALIDARG,
         {"InvalidValue", invalid, "SAFEARRAY is not one-dimensional."}},
        {"lower bound 1", oneBased.Get(), VT_NULL, E_INVALIDARG,
         {"InvalidValue", invalid, "SAFEARRAY is not zero-based."}},
        {"other type", doubles.Get(), VT_UI1, E_INVALIDARG,
         {"InvalidValue", invalid, "SAFEARRAY was not of the expected type."}},
    };
    for (const CheckRow& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(CheckSafeArray(row.array, row.expected, nullptr), row.withoutReporter);
        CFakeErrorReporter reporter;
        const HRESULT reported = CheckSafeArray(row.array, row.expected, &reporter);
        if (row.report.operation.empty()) {
            EXPECT_EQ(reported, S_OK);
            EXPECT_TRUE(reporter.Reports().empty());
        } else {
            // With a reporter the result becomes the reported code instead of the plain HRESULT:
            // NullPointerCode for a null array, InvalidValueCode for every other failure.
            EXPECT_EQ(reported, row.withoutReporter == E_POINTER ? NullPointerCode : InvalidValueCode);
            EXPECT_EQ(reporter.Reports(), std::vector<CFakeErrorReporter::Report>{row.report});
        }
    }
}

}  // namespace
