#pragma once
// Holds Winsock initialised for the object's lifetime (the library counts its users).
namespace qvsim {

class WinsockLibrary {
public:
    WinsockLibrary();
    WinsockLibrary(const WinsockLibrary&) = delete;
    WinsockLibrary& operator=(const WinsockLibrary&) = delete;
    ~WinsockLibrary();
};

}  // namespace qvsim
