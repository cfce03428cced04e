#pragma once
// The driver's instrument session over VISA-COM: opens a VISA resource through the global
// resource manager, keeps the VISA-COM references of the open session and does the device-level
// and unbuffered message I/O of the session core with them.
//
// Not open, it holds no VISA-COM reference, and an operation that would need one fails with the
// not-connected error. A failed open leaves the session closed: nothing open, nothing held.
// Destroying an open session releases its references without closing the VISA session; the
// owner closes it first.
#include <windows.h>
#include <oaidl.h>
#include <string>
#include "ComPtr.h"
#include "VisaCom.h"
#include "core/IErrorReporter.h"
#include "io/IVisaComDirectIo.h"
#include "io/IVisaComEventManager.h"
#include "io/IVisaComLowLevelIo.h"
#include "io/IVisaComMemoryIo.h"
#include "io/IVisaComSession.h"
#include "io/IVisaComSessionInfo.h"
#include "io/VisaSession.h"

// One width of the register block moves: its VISA-COM calls, element type and texts.
struct CRegisterBlockForm;

class CVisaComSession : public CVisaSession,
                        public IVisaComSession,
                        public IVisaComLowLevelIo,
                        public IVisaComSessionInfo,
                        public IVisaComMemoryIo,
                        public IVisaComEventManager,
                        public IVisaComDirectIo {
public:
    // The reporter may be null; it is not owned.
    explicit CVisaComSession(IErrorReporter* errorReporter);

    // The session core's buffered text I/O, beside the direct forms of the same names.
    using CIoSession::ReadString;
    using CIoSession::WriteString;

    // IIoSession
    // Opens the resource with VISA-COM after the session core made its buffers. A failure of the
    // resource manager or FormattedIO488 creation carries its own error information; a resource
    // that cannot be opened is an I/O error.
    HRESULT Initialize(const std::string& resourceName, IInstrErrorPoller* errorPoller, IErrorReporter* errorReporter,
                       IEnumFormatter* formatContext) override;
    // The session core's close, then the VISA-COM references; the result is that of closing the
    // VISA session (S_OK when none was open).
    HRESULT Close() override;
    HRESULT ReadStatusBte(short* statusByte) override;
    HRESULT Clear() override;
    HRESULT SetTimeout(long milliseconds) override;
    HRESULT GetTimeout(long* milliseconds) override;
    HRESULT SetTerminationCharacter(char character) override;
    HRESULT GetTerminationCharacter(char* character) override;
    HRESULT SetTerminationCharacterEnabled(bool enabled) override;
    HRESULT GetTerminationCharacterEnabled(bool* enabled) override;
    // Access mode 0 exclusive, 1 shared. The lock timeout goes to VISA-COM as it is.
    HRESULT Lock(int accessMode, long timeout, const std::string& requestedKey, std::string& accessKey) override;
    HRESULT Unlock() override;

    // ILowLevelIo. Reads answer the continue code when the count ended them and S_OK when the
    // termination character or END did. A count must fit the array or buffer it describes.
    HRESULT SetSendEndEnabled(bool enabled) override;
    HRESULT GetSendEndEnabled(bool* enabled) override;
    HRESULT LowLevelReadNoPoll(SAFEARRAY** data, long count, long timeout) override;
    HRESULT LowLevelReadNoPoll(void* buffer, long count, long* actual, long timeout) override;
    HRESULT LowLevelReadStringNoPoll(BSTR* text, long count, long timeout) override;
    HRESULT LowLevelReadStringNoPoll(std::string& text, long count, long timeout) override;
    HRESULT LowLevelWriteNoPoll(SAFEARRAY* data, long count, long* written, long timeout) override;
    HRESULT LowLevelWriteNoPoll(const void* buffer, long count, long* written, long timeout) override;
    HRESULT LowLevelWriteStringNoPoll(BSTR text, long* written, long timeout) override;
    HRESULT LowLevelWriteStringNoPoll(const std::string& text, long* written, long timeout) override;

    // IVisaLowLevelIo
    HRESULT ReadAsync(void* buffer, long count, long* jobId) override;
    HRESULT WriteAsync(SAFEARRAY** data, long count, long* jobId) override;
    HRESULT WriteAsync(const void* buffer, long count, long* jobId) override;
    HRESULT AssertTrigger(int protocol) override;

    // IVisaComSession
    IVisaComLowLevelIo* GetLowLevelIo() override;
    IVisaComSessionInfo* GetSessionInfo() override;
    IVisaComMemoryIo* GetMemoryIo() override;
    IVisaComDirectIo* GetDirectIo() override;
    IVisaComEventManager* GetEventManager() override;
    // The last status VISA-COM reports for the session.
    virtual HRESULT GetLastStatus(long* status);

    // IVisaSessionInfo
    HRESULT GetResourceName(std::string& name) override;
    HRESULT GetInterfaceName(std::string& name) override;
    HRESULT GetInterfaceType(int* type) override;
    HRESULT GetInterfaceNumber(USHORT* number) override;
    HRESULT GetResourceClass(std::string& resourceClass) override;
    HRESULT GetManufacturerName(std::string& name) override;
    HRESULT GetManufacturerId(USHORT* id) override;

    // IVisaIoSession. Attribute writes send VT_I4 (VT_I8 for 64 bits, VT_BSTR for text); reads
    // have VISA-COM's value converted to the type asked for.
    HRESULT SetProtocol(int protocol) override;
    HRESULT GetProtocol(int* protocol) override;
    HRESULT SetAttribute(ULONG id, const std::string& value) override;
    HRESULT SetAttribute(ULONG id, bool value) override;
    HRESULT SetAttribute(ULONG id, ULONGLONG value) override;
    HRESULT SetAttribute(ULONG id, ULONG value) override;
    HRESULT SetAttribute(ULONG id, USHORT value) override;
    HRESULT SetAttribute(ULONG id, UCHAR value) override;
    HRESULT GetAttribute(ULONG id, std::string& value) override;
    HRESULT GetAttribute(ULONG id, bool* value) override;
    HRESULT GetAttribute(ULONG id, ULONGLONG* value) override;
    HRESULT GetAttribute(ULONG id, ULONG* value) override;
    HRESULT GetAttribute(ULONG id, USHORT* value) override;
    HRESULT GetAttribute(ULONG id, UCHAR* value) override;
    // IVisaMemoryIo. Refused without register (or shared-memory) access, which message-based
    // resources such as sockets do not offer; the 64-bit operations and MoveAsync are always
    // refused. Offsets must fit VISA-COM's signed 32 bits.
    HRESULT In8(int space, ULONGLONG offset, BYTE* value) override;
    HRESULT In16(int space, ULONGLONG offset, short* value) override;
    HRESULT In32(int space, ULONGLONG offset, long* value) override;
    HRESULT In64(int space, ULONGLONG offset, LONGLONG* value) override;
    HRESULT Out8(int space, ULONGLONG offset, BYTE value) override;
    HRESULT Out16(int space, ULONGLONG offset, short value) override;
    HRESULT Out32(int space, ULONGLONG offset, long value) override;
    HRESULT Out64(int space, ULONGLONG offset, LONGLONG value) override;
    HRESULT MoveIn8(int space, ULONGLONG offset, long count, atl::CComSafeArray& data) override;
    HRESULT MoveIn8(int space, ULONGLONG offset, long count, SAFEARRAY** data) override;
    HRESULT MoveIn8(int space, ULONGLONG offset, long count, BYTE* buffer) override;
    HRESULT MoveIn16(int space, ULONGLONG offset, long count, atl::CComSafeArray& data) override;
    HRESULT MoveIn16(int space, ULONGLONG offset, long count, SAFEARRAY** data) override;
    HRESULT MoveIn16(int space, ULONGLONG offset, long count, USHORT* buffer) override;
    HRESULT MoveIn32(int space, ULONGLONG offset, long count, atl::CComSafeArray& data) override;
    HRESULT MoveIn32(int space, ULONGLONG offset, long count, SAFEARRAY** data) override;
    HRESULT MoveIn32(int space, ULONGLONG offset, long count, ULONG* buffer) override;
    HRESULT MoveIn64(int space, ULONGLONG offset, long count, atl::CComSafeArray& data) override;
    HRESULT MoveIn64(int space, ULONGLONG offset, long count, SAFEARRAY** data) override;
    HRESULT MoveIn64(int space, ULONGLONG offset, long count, ULONGLONG* buffer) override;
    HRESULT MoveOut8(int space, ULONGLONG offset, long count, const atl::CComSafeArray& data) override;
    HRESULT MoveOut8(int space, ULONGLONG offset, long count, SAFEARRAY* data) override;
    HRESULT MoveOut8(int space, ULONGLONG offset, long count, const BYTE* buffer) override;
    HRESULT MoveOut16(int space, ULONGLONG offset, long count, const atl::CComSafeArray& data) override;
    HRESULT MoveOut16(int space, ULONGLONG offset, long count, SAFEARRAY* data) override;
    HRESULT MoveOut16(int space, ULONGLONG offset, long count, const USHORT* buffer) override;
    HRESULT MoveOut32(int space, ULONGLONG offset, long count, const atl::CComSafeArray& data) override;
    HRESULT MoveOut32(int space, ULONGLONG offset, long count, SAFEARRAY* data) override;
    HRESULT MoveOut32(int space, ULONGLONG offset, long count, const ULONG* buffer) override;
    HRESULT MoveOut64(int space, ULONGLONG offset, long count, const atl::CComSafeArray& data) override;
    HRESULT MoveOut64(int space, ULONGLONG offset, long count, SAFEARRAY* data) override;
    HRESULT MoveOut64(int space, ULONGLONG offset, long count, const ULONGLONG* buffer) override;
    HRESULT Move(int sourceSpace, ULONGLONG sourceOffset, int sourceWidth, int destinationSpace,
                 ULONGLONG destinationOffset, int destinationWidth, long count) override;
    HRESULT MoveAsync(int sourceSpace, ULONGLONG sourceOffset, int sourceWidth, int destinationSpace,
                      ULONGLONG destinationOffset, int destinationWidth, long count, long* jobId) override;
    HRESULT SetSourceBigEndian(bool bigEndian) override;
    HRESULT GetSourceBigEndian(bool* bigEndian) override;
    HRESULT SetDestinationBigEndian(bool bigEndian) override;
    HRESULT GetDestinationBigEndian(bool* bigEndian) override;
    HRESULT SetSourceIncrement(long increment) override;
    HRESULT GetSourceIncrement(long* increment) override;
    HRESULT SetDestinationIncrement(long increment) override;
    HRESULT GetDestinationIncrement(long* increment) override;
    HRESULT AllocateMemory(ULONGLONG size, ULONGLONG* offset) override;
    HRESULT FreeMemory(ULONGLONG offset) override;
    // IVisaComEventManager. Codes outside the tables are refused before VISA-COM is called.
    HRESULT SetMaximumQueueLength(long length) override;
    HRESULT GetMaximumQueueLength(long* length) override;
    HRESULT EnableEvent(int eventType, int mechanism, long customEventType) override;
    HRESULT DisableEvent(int eventType, int mechanism, long customEventType) override;
    HRESULT DiscardEvents(int eventType, int mechanism, long customEventType) override;
    HRESULT InstallHandler(int eventType, IUnknown* handler, long userHandle, long customEventType) override;
    HRESULT UninstallHandler(int eventType, long userHandle, long customEventType) override;
    HRESULT WaitOnEvent(long timeout, int eventType, long customEventType, IUnknown** event) override;
    // IVisaComDirectIo. The pointer getters hand out counted references (null when the session
    // holds none). The BSTR and array forms read and write whole messages straight through
    // IMessage, past the buffer; a direct read returns the status of its last chunk. They are
    // exchanges of this session all the same: a direct write settles the buffer's read side as a
    // buffered command does, and a direct read ends the message the buffer was reading, so that no
    // flush waits for the rest it took.
    HRESULT GetIVisaSessionPointer(IVisaSession** visaSession) override;
    HRESULT GetIFormattedIO488Pointer(IFormattedIO488** formattedIo) override;
    HRESULT GetIMessagePointer(IMessage** message) override;
    HRESULT GetIAsyncMessagePointer(IAsyncMessage** asyncMessage) override;
    HRESULT GetIRegisterPointer(IRegister** registerIo) override;
    HRESULT GetISharedRegisterPointer(ISharedRegister** sharedRegister) override;
    HRESULT GetIEventManagerPointer(IEventManager** eventManager) override;
    HRESULT ReadBytes(SAFEARRAY** data) override;
    HRESULT ReadString(std::string& text) override;
    HRESULT ReadString(BSTR* text) override;
    HRESULT WriteBytes(SAFEARRAY** data, LONGLONG* written) override;
    HRESULT WriteString(const std::string& text) override;
    HRESULT WriteString(BSTR text) override;

private:
    HRESULT OpenVisaComSession(const std::string& resourceName);
    // Releases the references and closes the VISA session, if one is open; the close's result.
    HRESULT CloseVisaComSession();
    HRESULT RefuseNull(const char* method, const char* parameter);
    HRESULT RefuseCount(const char* method, long count, const char* reason);
    // A negative count, or one beyond the elements of the array, is refused.
    HRESULT CheckArrayCount(const char* method, SAFEARRAY* data, long count);
    HRESULT RefuseAsync();

    // A VISA attribute read back, converted in place to the type asked for; the conversion's
    // failure is reported with the text, whose %d is the attribute id as a signed number.
    HRESULT GetConvertedAttribute(ULONG id, VARTYPE type, const char* failureText, VARIANT& value);
    HRESULT SetAttributeValue(ULONG id, VARIANT& value);

    // The refusals of a session without register or shared-memory access (not connected when the
    // session is not open).
    HRESULT CheckRegisterAccess();
    HRESULT CheckSharedMemoryAccess();
    HRESULT CheckOffset(ULONGLONG offset, long& visaOffset);
    HRESULT MapAddressSpace(int space, short& visaSpace);
    // The register check, the offset, then the address space.
    HRESULT RegisterAddress(int space, ULONGLONG offset, short& visaSpace, long& visaOffset);
    HRESULT Refuse64Bit();
    HRESULT MoveInArray(const CRegisterBlockForm& form, int space, ULONGLONG offset, long count, SAFEARRAY** data);
    HRESULT MoveInWrapper(const CRegisterBlockForm& form, int space, ULONGLONG offset, long count,
                          atl::CComSafeArray& data);
    HRESULT MoveInBuffer(const CRegisterBlockForm& form, int space, ULONGLONG offset, long count, void* buffer);
    HRESULT MoveOutArray(const CRegisterBlockForm& form, int space, ULONGLONG offset, long count, SAFEARRAY* data);
    HRESULT MoveOutBuffer(const CRegisterBlockForm& form, int space, ULONGLONG offset, long count,
                          const void* buffer);

    // The event operations' maps of the driver's event type and mechanism codes.
    HRESULT MapEventType(int eventType, long& visaEventType);
    HRESULT MapEventMechanism(int mechanism, long& visaMechanism);

    atl::CComPtr<IVisaSession> m_visaSession;
    atl::CComPtr<IFormattedIO488> m_formattedIo;
    atl::CComPtr<IMessage> m_message;
    atl::CComPtr<IAsyncMessage> m_asyncMessage;
    atl::CComPtr<IRegister> m_register;
    atl::CComPtr<ISharedRegister> m_sharedRegister;
    atl::CComPtr<IEventManager> m_eventManager;
};
