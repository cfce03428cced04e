#pragma once
// A walker's NUL-terminated copy of its format, which the pieces point into: on the stack when it
// fits, so that a command or response format costs no allocation. Exhausted memory raises
// std::bad_alloc.
#include <cstring>
#include <memory>
#include <string_view>

class CFormatCopy {
public:
    explicit CFormatCopy(std::string_view format) {
        char* target = m_local;
        if (format.size() >= sizeof(m_local)) {
            m_heap = std::make_unique<char[]>(format.size() + 1);
            target = m_heap.get();
        }
        std::memcpy(target, format.data(), format.size());
        target[format.size()] = '\0';
        m_text = target;
    }
    CFormatCopy(const CFormatCopy&) = delete;
    CFormatCopy& operator=(const CFormatCopy&) = delete;

    const char* Text() const noexcept { return m_text; }

private:
    char m_local[128];
    std::unique_ptr<char[]> m_heap;
    const char* m_text = m_local;
};
