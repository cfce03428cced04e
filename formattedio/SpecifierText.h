#pragma once
// Small edits of a specifier text that the write dispatchers and conversions share. A marker
// counts only "after the first character", past the "%", as the specifiers are tested.
#include <string>
#include <string_view>

// Whether the marker stands in the specifier after its first character.
inline bool HoldsMarker(std::string_view spec, std::string_view marker) noexcept {
    return spec.size() > 1 && spec.find(marker, 1) != std::string_view::npos;
}

// Removes every occurrence of the marker; whether there was one.
inline bool RemoveAll(std::string& spec, std::string_view marker) {
    bool removed = false;
    for (std::size_t at = spec.find(marker); at != std::string::npos; at = spec.find(marker, at)) {
        spec.erase(at, marker.size());
        removed = true;
    }
    return removed;
}

// Replaces every occurrence of the marker, left to right, without touching what was put in.
inline void ReplaceAll(std::string& spec, std::string_view marker, std::string_view replacement) {
    for (std::size_t at = spec.find(marker); at != std::string::npos; at = spec.find(marker, at + replacement.size())) {
        spec.replace(at, marker.size(), replacement);
    }
}
