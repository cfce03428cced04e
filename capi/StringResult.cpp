/*
 * Narrows a BSTR and copies it into a caller's buffer under the IVI-C size rule.
 */
#include "capi/StringResult.h"

#include <algorithm>
#include <cstring>
#include <string>
#include "capi/BstrToAnsi.h"

ViInt32 CopyStringResult(BSTR value, ViInt32 bufferSize, ViChar* buffer) {
    const std::string text = BstrToAnsi(value);
    // The needed size is the length plus the NUL, capped at the ViInt32 maximum; "abc" needs 4.
    const auto needed = static_cast<ViInt32>(std::min<std::size_t>(text.size() + 1, 0x7FFFFFFF));
    if (!buffer || bufferSize == 0) return needed;
    // With "abc" and size 2, "a" and a NUL are written and 4 returned; a negative size skips this
    // branch and takes the full copy.
    if (bufferSize > 0 && bufferSize < needed) {
        std::memcpy(buffer, text.data(), static_cast<std::size_t>(bufferSize) - 1);
        buffer[bufferSize - 1] = '\0';
        return needed;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}
