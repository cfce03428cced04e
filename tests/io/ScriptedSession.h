#pragma once
// The session core over the scripted message device: its device-level operations keep a timeout
// and record every change of it, and its unbuffered I/O is the device's. Any device-level
// operation may be made to fail.
#include <string>
#include <vector>
#include "FakeLowLevelIo.h"
#include "io/IoSession.h"

class CScriptedSession : public CIoSession {
public:
    explicit CScriptedSession(IErrorReporter* errorReporter) : CIoSession(errorReporter) {}

    CFakeLowLevelIo device;
    long timeout = 2000;
    HRESULT getTimeoutFailure = S_OK;
    // "SetTimeout n" for each change, in order.
    std::vector<std::string> timeoutCalls;
    // The timeout in force at each device write.
    std::vector<long> timeoutsAtWrite;

    HRESULT ReadStatusBte(short* statusByte) override;
    HRESULT Clear() override;
    HRESULT SetTimeout(long milliseconds) override;
    HRESULT GetTimeout(long* milliseconds) override;
    HRESULT SetTerminationCharacter(char character) override;
    HRESULT GetTerminationCharacter(char* character) override;
    HRESULT SetTerminationCharacterEnabled(bool enabled) override;
    HRESULT GetTerminationCharacterEnabled(bool* enabled) override;
    HRESULT Lock(int accessMode, long lockTimeout, const std::string& requestedKey, std::string& accessKey) override;
    HRESULT Unlock() override;

    HRESULT SetSendEndEnabled(bool enabled) override;
    HRESULT GetSendEndEnabled(bool* enabled) override;
    HRESULT GetMessageEndMarked(bool* marked) override;
    HRESULT LowLevelReadNoPoll(SAFEARRAY** data, long count, long callTimeout) override;
    HRESULT LowLevelReadNoPoll(void* buffer, long count, long* actual, long callTimeout) override;
    HRESULT LowLevelReadStringNoPoll(BSTR* text, long count, long callTimeout) override;
    HRESULT LowLevelReadStringNoPoll(std::string& text, long count, long callTimeout) override;
    HRESULT LowLevelWriteNoPoll(SAFEARRAY* data, long count, long* written, long callTimeout) override;
    HRESULT LowLevelWriteNoPoll(const void* buffer, long count, long* written, long callTimeout) override;
    HRESULT LowLevelWriteStringNoPoll(BSTR text, long* written, long callTimeout) override;
    HRESULT LowLevelWriteStringNoPoll(const std::string& text, long* written, long callTimeout) override;
};
