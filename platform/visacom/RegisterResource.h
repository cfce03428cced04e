#pragma once
// A resource of the form "<kind>[board]::<address>::INSTR" for the kinds VXI, PXI and RIO: a
// register-based test resource held in memory, with no instrument behind it. The kinds differ only
// in VISA's hardware interface type (2, 5 and 8).
#include <optional>
#include <string>
#include <string_view>

namespace visacom {

struct CRegisterResource {
    std::wstring name;  // as the caller gave it
    std::wstring kind;  // upper case
    short interfaceType = 0;
    unsigned short board = 0;
};

std::optional<CRegisterResource> ParseRegisterResource(std::wstring_view name);

}  // namespace visacom
