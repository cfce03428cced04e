#pragma once
// The bytes of the address spaces of a register test resource: zero until written, held as runs
// of adjacent bytes that were written, so that the memory taken grows with the bytes written and
// not with a map node per byte.
#include <windows.h>
#include <map>
#include <utility>
#include <vector>

namespace visacom {

class CRegisterMemory {
public:
    void Read(short space, LONGLONG offset, BYTE* bytes, size_t count) const;
    void Write(short space, LONGLONG offset, const BYTE* bytes, size_t count);

private:
    using CAddress = std::pair<short, LONGLONG>;
    // Keyed by the address of their first byte; no two runs of a space overlap or touch.
    std::map<CAddress, std::vector<BYTE>> m_runs;
};

}  // namespace visacom
