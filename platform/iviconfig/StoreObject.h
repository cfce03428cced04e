#pragma once
// Base of every COM object of the configuration-store stand-in: the store it belongs to.
#include <utility>
#include "ComObjectRoot.h"
#include "StoreMember.h"

namespace iviconfig {

class CStoreObject : public atl::CComObjectRootEx {
public:
    void Bind(StoreReference store) noexcept { m_store = std::move(store); }

protected:
    template <class Body>
    HRESULT Serve(const wchar_t* member, Body&& body) noexcept {
        return RunMember(*m_store, member, std::forward<Body>(body));
    }

    StoreReference m_store;
};

}  // namespace iviconfig
