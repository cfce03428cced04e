/*
 * Opens a session for a resource name: register test resources are tried first, then TCPIP socket
 * resources, and any other name fails with VSIM_E_RSRC_NFOUND.
 */
#include "ResourceManager.h"
#include <string>
#include "BstrView.h"
#include "ComObject.h"
#include "ComPtr.h"
#include "MemberCall.h"
#include "RegisterResource.h"
#include "RegisterSession.h"
#include "SocketResource.h"
#include "SocketSession.h"
#include "VisaComStatus.h"

namespace visacom {

HRESULT OpenResource(BSTR resourceName, LONG mode, LONG openTimeout, BSTR optionString, IVisaSession** session) noexcept {
    return RunMember(
        IID_IResourceManager, L"Open",
        [&] {
            IVisaSession** out = RequireOut(session);
            // Locks are taken with LockRsrc; opening with one is not offered.
            if (mode != 0)
                ThrowVisaError(VSIM_E_INV_ARG, L"Access mode " + std::to_wstring(mode) + L" is not supported");
            const std::wstring_view name = BstrView(resourceName);
            if (auto registers = ParseRegisterResource(name)) {
                atl::CComObject<CRegisterSession>* created = nullptr;
                atl::ThrowIfFailed(atl::CComObject<CRegisterSession>::CreateInstance(&created));
                // CreateInstance leaves the reference count at zero; holding a reference here
                // destroys the object if Open throws and keeps it alive through QueryInterface,
                // which adds the caller's own reference.
                atl::CComPtr<IUnknown> holder(created->GetUnknown());
                created->Open(*registers);
                return holder->QueryInterface(IID_IVisaSession, reinterpret_cast<void**>(out));
            }
            auto resource = ParseSocketResource(name);
            if (!resource)
                ThrowVisaError(VSIM_E_RSRC_NFOUND, L"The resource '" + std::wstring(name) +
                                                       L"' cannot be opened: only TCPIP[board]::host::port::SOCKET "
                                                       L"and register test resources are served");
            atl::CComObject<CSocketSession>* created = nullptr;
            atl::ThrowIfFailed(atl::CComObject<CSocketSession>::CreateInstance(&created));
            atl::CComPtr<IUnknown> holder(created->GetUnknown());
            // Only socket sessions use the open timeout.
            created->Open(*resource, openTimeout);
            return holder->QueryInterface(IID_IVisaSession, reinterpret_cast<void**>(out));
        },
        BstrView(resourceName), mode, openTimeout, CQuotedText{BstrView(optionString)});
}

}  // namespace visacom
