#pragma once
// A session on a register-based test resource (see RegisterResource.h). Its registers are bytes
// in memory per VISA address space, zero until written; elements of 16 and 32 bits are stored
// little-endian whatever the byte-order settings, which are only kept and reported. Shared memory
// is handed out from offset 0x1000 up. It answers IMessage, as a message-based VXI or PXI device
// does, but has no instrument to talk to: message I/O, the status byte, the trigger and locks
// fail with VSIM_E_NSUP_OPER; the message settings are kept and reported. It raises no events.
// Every member fails with VSIM_E_SESSION_CLOSED once the session is closed.
#include <windows.h>
#include <oaidl.h>
#include <atomic>
#include <map>
#include "ComInterfaceMap.h"
#include "ComObjectRoot.h"
#include "ComVariant.h"
#include "CountedObject.h"
#include "MemberCall.h"
#include "RegisterMemory.h"
#include "RegisterResource.h"
#include "VisaCom.h"

namespace visacom {

class CRegisterSession : public atl::CComObjectRootEx,
                         public IMessage,
                         public IRegister,
                         public ISharedRegister,
                         public IEventManager,
                         public ISupportErrorInfo,
                         private CCountedObject {
public:
    CRegisterSession() = default;
    virtual ~CRegisterSession();

    BEGIN_COM_MAP(CRegisterSession)
    COM_INTERFACE_ENTRY(IMessage)
    COM_INTERFACE_ENTRY2(IVisaSession, IMessage)
    COM_INTERFACE_ENTRY(IRegister)
    COM_INTERFACE_ENTRY(ISharedRegister)
    COM_INTERFACE_ENTRY(IEventManager)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    void Open(const CRegisterResource& resource);

    // IVisaSession
    STDMETHOD(get_ResourceName)(BSTR* val) override;
    STDMETHOD(get_ResourceClass)(BSTR* val) override;
    STDMETHOD(get_HardwareInterfaceName)(BSTR* val) override;
    STDMETHOD(get_HardwareInterfaceType)(short* val) override;
    STDMETHOD(get_HardwareInterfaceNumber)(unsigned short* val) override;
    STDMETHOD(get_ResourceManufacturerName)(BSTR* val) override;
    STDMETHOD(get_ResourceManufacturerID)(unsigned short* val) override;
    STDMETHOD(get_Timeout)(LONG* val) override;
    STDMETHOD(put_Timeout)(LONG val) override;
    STDMETHOD(get_LastStatus)(LONG* val) override;
    STDMETHOD(LockRsrc)(LONG type, LONG lockTimeout, BSTR requestedKey, BSTR* accessKey) override;
    STDMETHOD(UnlockRsrc)() override;
    STDMETHOD(GetAttribute)(ULONG attribute, VARIANT* val) override;
    STDMETHOD(SetAttribute)(ULONG attribute, VARIANT val) override;
    STDMETHOD(Close)() override;

    // IMessage
    STDMETHOD(Read)(LONG count, SAFEARRAY** buffer) override;
    STDMETHOD(ReadString)(LONG count, BSTR* buffer) override;
    STDMETHOD(Write)(SAFEARRAY** buffer, LONG count, LONG* retCount) override;
    STDMETHOD(WriteString)(BSTR buffer, LONG* retCount) override;
    STDMETHOD(ReadSTB)(short* statusByte) override;
    STDMETHOD(Clear)() override;
    STDMETHOD(AssertTrigger)(LONG protocol) override;
    STDMETHOD(get_TerminationCharacter)(BYTE* val) override;
    STDMETHOD(put_TerminationCharacter)(BYTE val) override;
    STDMETHOD(get_TerminationCharacterEnabled)(VARIANT_BOOL* val) override;
    STDMETHOD(put_TerminationCharacterEnabled)(VARIANT_BOOL val) override;
    STDMETHOD(get_SendEndEnabled)(VARIANT_BOOL* val) override;
    STDMETHOD(put_SendEndEnabled)(VARIANT_BOOL val) override;
    STDMETHOD(get_IOProtocol)(short* val) override;
    STDMETHOD(put_IOProtocol)(short val) override;

    // IRegister
    STDMETHOD(In8)(short space, LONG offset, BYTE* val) override;
    STDMETHOD(In16)(short space, LONG offset, short* val) override;
    STDMETHOD(In32)(short space, LONG offset, LONG* val) override;
    STDMETHOD(Out8)(short space, LONG offset, BYTE val) override;
    STDMETHOD(Out16)(short space, LONG offset, short val) override;
    STDMETHOD(Out32)(short space, LONG offset, LONG val) override;
    STDMETHOD(MoveIn8)(short space, LONG offset, LONG count, SAFEARRAY** buffer) override;
    STDMETHOD(MoveIn16)(short space, LONG offset, LONG count, SAFEARRAY** buffer) override;
    STDMETHOD(MoveIn32)(short space, LONG offset, LONG count, SAFEARRAY** buffer) override;
    STDMETHOD(MoveOut8)(short space, LONG offset, LONG count, SAFEARRAY** buffer) override;
    STDMETHOD(MoveOut16)(short space, LONG offset, LONG count, SAFEARRAY** buffer) override;
    STDMETHOD(MoveOut32)(short space, LONG offset, LONG count, SAFEARRAY** buffer) override;
    STDMETHOD(Move)(short sourceSpace, LONG sourceOffset, short sourceWidth, short destinationSpace,
                    LONG destinationOffset, short destinationWidth, LONG count) override;
    STDMETHOD(get_SourceBigEndian)(VARIANT_BOOL* val) override;
    STDMETHOD(put_SourceBigEndian)(VARIANT_BOOL val) override;
    STDMETHOD(get_DestinationBigEndian)(VARIANT_BOOL* val) override;
    STDMETHOD(put_DestinationBigEndian)(VARIANT_BOOL val) override;
    STDMETHOD(get_SourceIncrement)(LONG* val) override;
    STDMETHOD(put_SourceIncrement)(LONG val) override;
    STDMETHOD(get_DestinationIncrement)(LONG* val) override;
    STDMETHOD(put_DestinationIncrement)(LONG val) override;

    // ISharedRegister
    STDMETHOD(AllocateMemory)(LONG size, LONG* offset) override;
    STDMETHOD(FreeMemory)(LONG offset) override;

    // IEventManager
    STDMETHOD(get_MaximumQueueLength)(LONG* val) override;
    STDMETHOD(put_MaximumQueueLength)(LONG val) override;
    STDMETHOD(EnableEvent)(LONG eventType, LONG mechanism, LONG customEventType) override;
    STDMETHOD(DisableEvent)(LONG eventType, LONG mechanism, LONG customEventType) override;
    STDMETHOD(DiscardEvents)(LONG eventType, LONG mechanism, LONG customEventType) override;
    STDMETHOD(InstallHandler)(LONG eventType, IUnknown* handler, LONG userHandle, LONG customEventType) override;
    STDMETHOD(UninstallHandler)(LONG eventType, LONG userHandle, LONG customEventType) override;
    STDMETHOD(WaitOnEvent)(LONG timeout, LONG eventType, LONG customEventType, IUnknown** event) override;

    // ISupportErrorInfo
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID iid) override;

private:
    // The member frame under the object's lock; the result becomes the session's last status.
    template <class Body, class... Args>
    HRESULT Run(REFIID iid, const wchar_t* member, Body&& body, const Args&... args) noexcept {
        HRESULT hr = RunMember(
            iid, member,
            [&] {
                atl::CComCritSecLock<atl::CComObjectRootEx> lock(*this);
                return body();
            },
            args...);
        m_lastStatus = hr;
        return hr;
    }

    void RequireOpen() const;
    // An element of the width in bytes (1, 2 or 4) at an offset of an address space, little-endian.
    ULONG Peek(short space, LONG offset, int width) const;
    void Poke(short space, LONG offset, int width, ULONG value);
    // Checks a block move's space, offset and count for elements of the width.
    void CheckBlock(short space, LONG offset, LONG count, int width) const;
    HRESULT MoveInBlock(short space, LONG offset, LONG count, int width, VARTYPE type, SAFEARRAY** buffer);
    HRESULT MoveOutBlock(short space, LONG offset, LONG count, int width, VARTYPE type, SAFEARRAY** buffer);

    CRegisterResource m_resource;
    bool m_open = false;
    CRegisterMemory m_memory;
    std::map<LONG, LONG> m_allocations;  // offset, size
    LONG m_nextAllocation = 0x1000;
    long m_timeout = 2000;
    BYTE m_termChar = '\n';
    bool m_termCharEnabled = false;
    bool m_sendEndEnabled = true;
    short m_ioProtocol = 1;
    bool m_sourceBigEndian = false;
    bool m_destinationBigEndian = false;
    long m_sourceIncrement = 1;
    long m_destinationIncrement = 1;
    long m_maximumQueueLength = 50;
    std::map<ULONG, atl::CComVariant> m_attributes;
    std::atomic<LONG> m_lastStatus = S_OK;
};

}  // namespace visacom
