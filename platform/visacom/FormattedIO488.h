#pragma once
// The formatted-I/O component: it holds the message session given to its IO property. The
// formatted reads and writes of its own are not offered.
#include <windows.h>
#include <oaidl.h>
#include "ComCoClass.h"
#include "ComInterfaceMap.h"
#include "ComObjectRoot.h"
#include "ComPtr.h"
#include "CountedObject.h"
#include "VisaCom.h"

namespace visacom {

class CFormattedIO488 : public atl::CComObjectRootEx,
                        public atl::CComCoClass<CFormattedIO488, &CLSID_FormattedIO488>,
                        public IFormattedIO488,
                        public ISupportErrorInfo,
                        private CCountedObject {
public:
    CFormattedIO488() = default;
    virtual ~CFormattedIO488() = default;

    BEGIN_COM_MAP(CFormattedIO488)
    COM_INTERFACE_ENTRY(IFormattedIO488)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    STDMETHOD(get_IO)(IMessage** val) override;
    STDMETHOD(putref_IO)(IMessage* val) override;
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID iid) override;

private:
    atl::CComPtr<IMessage> m_io;
};

}  // namespace visacom
