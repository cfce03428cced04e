/*
 * A COM session object for a socket resource that answers IMessage, IEventManager and
 * ISupportErrorInfo, with IVisaSession reached through its IMessage branch. Open connects it to a
 * parsed CSocketResource before any I/O is done. Each member then goes through Run, which
 * serializes it on the object's own lock and records the member's HRESULT as the last status. The
 * session's settings live in plain fields beside the owned connection: timeout, termination
 * character, END, I/O protocol, queue length and attribute values.
 */
#pragma once
// A session on a "TCPIP[board]::host::port::SOCKET" resource. It is a message session with an
// event manager; a socket has no registers, shared memory or asynchronous messages, so it does
// not answer IRegister, ISharedRegister or IAsyncMessage. Every member fails with
// VSIM_E_SESSION_CLOSED once the session is closed (LastStatus still answers).
#include <windows.h>
#include <oaidl.h>
#include <atomic>
#include <map>
#include <memory>
#include "ComInterfaceMap.h"
#include "ComObjectRoot.h"
#include "ComVariant.h"
#include "CountedObject.h"
#include "MemberCall.h"
#include "SocketConnection.h"
#include "SocketResource.h"
#include "VisaCom.h"

namespace visacom {

class CSocketSession : public atl::CComObjectRootEx,
                       public IMessage,
                       public IEventManager,
                       public ISupportErrorInfo,
                       private CCountedObject {
public:
    CSocketSession() = default;
    virtual ~CSocketSession();

    BEGIN_COM_MAP(CSocketSession)
    COM_INTERFACE_ENTRY(IMessage)
    COM_INTERFACE_ENTRY2(IVisaSession, IMessage)
    COM_INTERFACE_ENTRY(IEventManager)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // Connects; raises CVisaError when the resource cannot be reached.
    void Open(const CSocketResource& resource, long openTimeout);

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
        // RunMember receives the body, wrapped in a lambda, together with the member name and
        // arguments. The HRESULT it returns, success or failure, is what the caller gets and what
        // LastStatus later reports.
        HRESULT hr = RunMember(
            iid, member,
            [&] {
                // The lock is taken inside the wrapper, so it is held only while the body runs and
                // is already released when RunMember returns.
                atl::CComCritSecLock<atl::CComObjectRootEx> lock(*this);
                return body();
            },
            args...);
        // This store happens after the lock has been released, which is why the field is atomic:
        // another member may be writing it at the same time.
        m_lastStatus = hr;
        return hr;
    }

    CSocketConnection& Connection() const;
    // The connection, once this session may do I/O on the resource.
    CSocketConnection& ConnectionForIo() const;
    std::optional<BYTE> ReadTermChar() const noexcept;
    HRESULT ReadBytes(LONG count, std::vector<BYTE>& data);
    void Disconnect() noexcept;

    CSocketResource m_resource;
    std::wstring m_lockKey;
    // Owned connection; Connection and ConnectionForIo hand out references to it, so those
    // references are only good while this pointer keeps the same object.
    std::unique_ptr<CSocketConnection> m_connection;
    // Starting values of a new session: timeout 2000, '\n' as termination character but switched
    // off, END on, I/O protocol 1, queue length 50.
    long m_timeout = 2000;
    BYTE m_termChar = '\n';
    bool m_termCharEnabled = false;
    bool m_sendEndEnabled = true;
    short m_ioProtocol = 1;
    long m_maximumQueueLength = 50;
    // Attribute values keyed by attribute id; being a map, it holds at most one value per id.
    std::map<ULONG, atl::CComVariant> m_attributes;
    std::atomic<LONG> m_lastStatus = S_OK;
};

}  // namespace visacom
