/*
 * Each reverses a non-null array with a positive count in place and otherwise leaves it untouched.
 */
#include "formattedio/ByteOrder.h"

HRESULT SwapBytes32(float* values, long count) {
    if (values && count > 0) ReverseElementBytes(values, static_cast<std::size_t>(count));
    return S_OK;
}

HRESULT SwapBytes64(double* values, long count) {
    if (values && count > 0) ReverseElementBytes(values, static_cast<std::size_t>(count));
    return S_OK;
}
