#pragma once
// The generic part of the driver's error reporter: message formatting from the module's message
// table and the thread's COM error information. The per-message operations and the message codes
// belong to the concrete reporter.
#include <windows.h>
#include <string>
#include <string_view>
#include "core/ICallContextProvider.h"
#include "core/IErrorReporter.h"

class CErrorReporter : public IErrorReporter {
public:
    // The provider is the root driver's; it is not owned and outlives the reporter.
    CErrorReporter(REFCLSID driverClsid, ICallContextProvider* callContextProvider);

    HRESULT ReportHResult(HRESULT code, const char* text) override;
    HRESULT ReportError(DWORD messageId, ...) override;
    HRESULT ReportErrorV(DWORD messageId, va_list inserts) override;
    HRESULT ReportErrorEx(DWORD messageId, const char* extra, ...) override;
    HRESULT ReportErrorExV(DWORD messageId, const char* extra, va_list inserts) override;
    HRESULT FormatMessageText(DWORD messageId, va_list inserts, std::string& text) override;

    // The text reported when a message cannot be formatted: at most MaxFallbackLength
    // characters, the reason cut short when it does not fit.
    static constexpr std::size_t MaxFallbackLength = 499;
    static std::string FallbackText(DWORD messageId, std::string_view reason);

    // An insert longer than MaxInsertLength characters is cut to that length, without splitting
    // a character, and ends in ShortenedMark.
    static constexpr std::size_t MaxInsertLength = 1024;
    static constexpr const char* ShortenedMark = "...";
    // Whether the insert is that long; if so, shortened receives the text to insert instead.
    static bool ShortenInsert(const char* insert, std::string& shortened);

protected:
    ~CErrorReporter() = default;

    // The innermost call context; raises E_FAIL when no member executes.
    const CCallContext& CurrentCallContext() const;

    // Sets the thread's error information with the driver's ProgID as source (none when the class
    // is not registered); help context and file only with a non-zero help context.
    void SetThreadErrorInfo(REFGUID interfaceId, const std::wstring& description, DWORD helpContext,
                            BSTR helpFile) const noexcept;

private:
    CLSID m_driverClsid;
    ICallContextProvider* m_callContextProvider;
};
