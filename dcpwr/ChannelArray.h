#pragma once
// The channel numbers a caller passes as a SAFEARRAY to the tracking synchronisation methods. The
// array is checked before any element is read: a null array fails as reading its bounds does,
// without error information; an array that is not one-dimensional, not of 32-bit integers, empty
// or longer than the method allows is refused with the invalid-value message for "Channel". Any
// lower bound is accepted; the entries keep the array's order.
#include <windows.h>
#include <oleauto.h>
#include <vector>
#include "core/IErrorReporter.h"

class CChannelArray {
public:
    CChannelArray(SAFEARRAY* array, IErrorReporter& reporter) noexcept : m_array(array), m_reporter(reporter) {}

    // The bounds and the shape of the array.
    HRESULT Check();
    // After Check: refuses a count outside 1 to maxCount, then copies the entries in order.
    HRESULT Read(long maxCount, std::vector<long>& entries);
    // The invalid-value report for an entry outside 1 to channelCount.
    HRESULT RefuseEntry(long entry, long channelCount);

private:
    SAFEARRAY* m_array;
    IErrorReporter& m_reporter;
    LONG m_lower = 0;
    // From the bounds in 64-bit arithmetic: no overflow for any pair of 32-bit bounds.
    LONGLONG m_count = 0;
};
