#pragma once
// The unbuffered message I/O of a session: what the instrument buffer reads and writes through,
// straight to the device. Timeouts are per call in milliseconds; -2 (or less) keeps the session's.
// A "NoPoll" operation does only the I/O; its twin also runs the instrument status check.
#include <windows.h>
#include <oaidl.h>
#include <string>

class ILowLevelIo {
public:
    virtual HRESULT SetTerminationCharacterEnabled(bool enabled) = 0;
    virtual HRESULT GetTerminationCharacterEnabled(bool* enabled) = 0;
    // The byte that ends a device read while the termination character is enabled.
    virtual HRESULT GetTerminationCharacter(char* character) = 0;
    virtual HRESULT SetSendEndEnabled(bool enabled) = 0;
    virtual HRESULT GetSendEndEnabled(bool* enabled) = 0;
    // Whether a device read can end where the instrument's message ends (at END, or at the
    // termination character while it is enabled) rather than only at its count, at the timeout or
    // in failure. Where it cannot, as on a socket with the termination character off, a reader asks
    // the device for no byte beyond those it lacks: nothing would end a longer read early.
    virtual HRESULT GetMessageEndMarked(bool* marked) = 0;

    virtual HRESULT LowLevelRead(SAFEARRAY** data, long count, long timeout) = 0;
    virtual HRESULT LowLevelRead(void* buffer, long count, long* actual, long timeout) = 0;
    virtual HRESULT LowLevelReadNoPoll(SAFEARRAY** data, long count, long timeout) = 0;
    virtual HRESULT LowLevelReadNoPoll(void* buffer, long count, long* actual, long timeout) = 0;
    virtual HRESULT LowLevelReadString(BSTR* text, long count, long timeout) = 0;
    virtual HRESULT LowLevelReadString(std::string& text, long count, long timeout) = 0;
    virtual HRESULT LowLevelReadStringNoPoll(BSTR* text, long count, long timeout) = 0;
    virtual HRESULT LowLevelReadStringNoPoll(std::string& text, long count, long timeout) = 0;

    virtual HRESULT LowLevelWrite(SAFEARRAY* data, long count, long* written, long timeout) = 0;
    virtual HRESULT LowLevelWrite(const void* buffer, long count, long* written, long timeout) = 0;
    virtual HRESULT LowLevelWriteNoPoll(SAFEARRAY* data, long count, long* written, long timeout) = 0;
    virtual HRESULT LowLevelWriteNoPoll(const void* buffer, long count, long* written, long timeout) = 0;
    virtual HRESULT LowLevelWriteString(BSTR text, long* written, long timeout) = 0;
    virtual HRESULT LowLevelWriteString(const std::string& text, long* written, long timeout) = 0;
    virtual HRESULT LowLevelWriteStringNoPoll(BSTR text, long* written, long timeout) = 0;
    virtual HRESULT LowLevelWriteStringNoPoll(const std::string& text, long* written, long timeout) = 0;

protected:
    ~ILowLevelIo() = default;
};
