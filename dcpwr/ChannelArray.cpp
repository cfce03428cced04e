/*
 * Validates a caller's SAFEARRAY of channel numbers and copies it out. Check reads the lower
 * bound, the dimension count, the element type and the upper bound, and stores the lower bound and
 * the count. Read then limits the count and copies the elements by index. RefuseEntry builds the
 * out-of-range report for one entry.
 */
#include "dcpwr/ChannelArray.h"
#include <string>

namespace {

constexpr char Parameter[] = "Channel";

}  // namespace

HRESULT CChannelArray::Check() {
    HRESULT hr = ::SafeArrayGetLBound(m_array, 1, &m_lower);
    if (FAILED(hr)) return hr;
    if (::SafeArrayGetDim(m_array) != 1)
        return m_reporter.ReportInvalidValue(Parameter, "<Unknown Value>", "The channel list is not one-dimensional.");
    VARTYPE type = VT_EMPTY;
    if (FAILED(::SafeArrayGetVartype(m_array, &type)) || type != VT_I4)
        return m_reporter.ReportInvalidValue(Parameter, "<Unknown Value>",
                                             "The channel list is not an array of 32-bit integers.");
    LONG upper = 0;
    hr = ::SafeArrayGetUBound(m_array, 1, &upper);
    if (FAILED(hr)) return hr;
    // Bounds 0 to 3 give 4. An empty array has an upper bound one below its lower bound, so it
    // gives 0, which Read refuses.
    m_count = static_cast<LONGLONG>(upper) - m_lower + 1;
    return S_OK;
}

HRESULT CChannelArray::Read(long maxCount, std::vector<long>& entries) {
    // The count itself is reported as the invalid value. For example, five entries with a maxCount
    // of 4 report "5".
    if (m_count < 1 || m_count > maxCount) {
        const std::string limits = "A channel list holds from 1 to " + std::to_string(maxCount) + " channels.";
        return m_reporter.ReportInvalidValue(Parameter, std::to_string(m_count), limits.c_str());
    }
    entries.resize(static_cast<std::size_t>(m_count));
    // The element index is offset by the lower bound. An array with bounds 1 to 3 reads elements
    // 1, 2 and 3 into entries[0] to entries[2].
    for (LONG i = 0; i < m_count; ++i) {
        LONG index = m_lower + i;
        const HRESULT hr = ::SafeArrayGetElement(m_array, &index, &entries[i]);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CChannelArray::RefuseEntry(long entry, long channelCount) {
    const std::string limits = "Channel numbers run from 1 to " + std::to_string(channelCount) + ".";
    return m_reporter.ReportInvalidValue(Parameter, entry, "%d", limits.c_str());
}
