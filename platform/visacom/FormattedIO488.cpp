/*
 * Implements the formatted-I/O component's IO property. Each member runs inside RunMember, so it
 * is logged and can be made to fail. The held message session is read and replaced under the
 * object's own lock.
 */
#include "FormattedIO488.h"
#include "MemberCall.h"

namespace visacom {

STDMETHODIMP CFormattedIO488::get_IO(IMessage** val) {
    return RunMember(IID_IFormattedIO488, L"get_IO", [&] {
        IMessage** out = RequireOut(val);
        // The lock keeps a concurrent putref_IO from replacing m_io while it is being handed out.
        atl::CComCritSecLock<atl::CComObjectRootEx> lock(*this);
        *out = atl::CComPtr<IMessage>(m_io).Detach();
        return S_OK;
    });
}

STDMETHODIMP CFormattedIO488::putref_IO(IMessage* val) {
    return RunMember(
        IID_IFormattedIO488, L"putref_IO",
        [&] {
            atl::CComCritSecLock<atl::CComObjectRootEx> lock(*this);
            m_io = val;
            return S_OK;
        },
        std::wstring_view(val ? L"session" : L"null"));
}

STDMETHODIMP CFormattedIO488::InterfaceSupportsErrorInfo(REFIID iid) {
    return IsEqualIID(iid, IID_IFormattedIO488) ? S_OK : S_FALSE;
}

}  // namespace visacom
