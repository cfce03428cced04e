#pragma once
// The descriptor of one COM member body, named at compile time and built on the body's first call
// (thread-safe one-time construction of a function-local static), then kept until the module
// unloads. A construction that raises leaves it unbuilt, and the next call builds it again.
#include <windows.h>
#include <cstddef>
#include "core/CallContext.h"

// A name given as a template argument: the interface's or the member's, as declared.
template <std::size_t Length>
struct CMemberName {
    constexpr CMemberName(const char (&name)[Length]) noexcept {
        for (std::size_t i = 0; i < Length; ++i) text[i] = name[i];
    }
    char text[Length]{};
};

template <const IID* InterfaceId, CMemberName InterfaceName, CMemberName MemberName>
const CCallContext& MemberDescriptor() {
    static const CCallContext descriptor(*InterfaceId, InterfaceName.text, MemberName.text);
    return descriptor;
}

// What the frame is given to find a member's descriptor once it holds the object lock.
using MemberDescriptorSource = const CCallContext& (*)();
