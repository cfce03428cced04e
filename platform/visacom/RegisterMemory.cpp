/*
 * Implements the sparse memory. Read zero-fills the destination, then copies in the overlapping
 * parts of the space's runs. Write merges the new bytes with every run of the same space that
 * overlaps or touches them, which keeps the map's rule that runs neither overlap nor touch.
 */
#include "RegisterMemory.h"
#include <algorithm>
#include <iterator>

namespace visacom {

void CRegisterMemory::Read(short space, LONGLONG offset, BYTE* bytes, size_t count) const {
    // Bytes that no run covers read as zero.
    std::fill(bytes, bytes + count, BYTE{0});
    const LONGLONG end = offset + static_cast<LONGLONG>(count);
    // upper_bound gives the first run that starts after offset. Stepping back one finds a run that
    // starts at or before offset and may reach into the range.
    auto run = m_runs.upper_bound({space, offset});
    // The run before may reach into the range.
    if (run != m_runs.begin()) --run;
    // The loop ends at the first run of a higher space or, below, at a run that starts at or past
    // end.
    for (; run != m_runs.end() && run->first.first <= space; ++run) {
        // The run stepped back to may belong to a lower space, so it is skipped.
        if (run->first.first < space) continue;
        const LONGLONG start = run->first.second;
        if (start >= end) break;
        const LONGLONG from = std::max(start, offset);
        const LONGLONG to = std::min(start + static_cast<LONGLONG>(run->second.size()), end);
        if (from < to) {
            const BYTE* data = run->second.data();
            // Example: a run at 8 of 8 bytes, read at offset 12 for 8 bytes. from is 12 and to is
            // 16, so data[4..8) goes to bytes[0..4), and bytes[4..8) stay zero.
            std::copy(data + (from - start), data + (to - start), bytes + (from - offset));
        }
    }
}

void CRegisterMemory::Write(short space, LONGLONG offset, const BYTE* bytes, size_t count) {
    if (count == 0) return;
    const LONGLONG end = offset + static_cast<LONGLONG>(count);
    // The runs that overlap or touch the range join it into one run.
    auto first = m_runs.lower_bound({space, offset});
    if (first != m_runs.begin()) {
        const auto before = std::prev(first);
        const LONGLONG beforeEnd = before->first.second + static_cast<LONGLONG>(before->second.size());
        // A run that ends exactly at offset touches the range and is joined, which keeps runs from
        // touching.
        if (before->first.first == space && beforeEnd >= offset) first = before;
    }
    auto last = first;
    LONGLONG start = offset;
    LONGLONG stop = end;
    // Runs that start at end also touch the range and are joined. start and stop widen to cover
    // every joined run.
    for (; last != m_runs.end() && last->first.first == space && last->first.second <= end; ++last) {
        start = std::min(start, last->first.second);
        stop = std::max(stop, last->first.second + static_cast<LONGLONG>(last->second.size()));
    }
    // Writing on from a run's start grows that run in place, so that a sequence of writes upwards
    // copies each byte about once.
    const bool grow = first != last && first->first.second == start;
    std::vector<BYTE> fresh;
    std::vector<BYTE>& run = grow ? first->second : fresh;
    run.resize(static_cast<size_t>(stop - start));
    for (auto joined = grow ? std::next(first) : first; joined != last; ++joined)
        std::copy(joined->second.begin(), joined->second.end(), run.begin() + (joined->first.second - start));
    // The new bytes are copied last, so they overwrite what the joined runs held there.
    std::copy(bytes, bytes + count, run.begin() + (offset - start));
    if (grow)
        m_runs.erase(std::next(first), last);
    else
        m_runs.emplace_hint(m_runs.erase(first, last), CAddress{space, start}, std::move(fresh));
}

}  // namespace visacom
