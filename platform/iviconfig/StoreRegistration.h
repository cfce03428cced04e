#pragma once
// Makes the store component reachable by its class id in this process only, serving the given
// contents, for the lifetime of the object (CoRegisterClassObject, revoked again at the end), so
// that no store stays registered for other programs. Needs a COM apartment on the thread.
#include <windows.h>
#include <memory>
#include "StoreContents.h"

namespace iviconfig {

class CStoreRegistration {
public:
    // Raises the HRESULT of a failed registration.
    explicit CStoreRegistration(std::shared_ptr<CStoreContents> contents);
    CStoreRegistration(const CStoreRegistration&) = delete;
    CStoreRegistration& operator=(const CStoreRegistration&) = delete;
    ~CStoreRegistration();

private:
    DWORD m_cookie = 0;
};

}  // namespace iviconfig
