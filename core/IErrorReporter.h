#pragma once
// The driver's error reporter: every failure reported to a COM caller passes through it. Each
// operation formats a message of the module's message table, sets the calling thread's COM error
// information and returns the HRESULT that belongs to the message.
//
// Texts are narrow (thread ANSI code page). `extra` is never null, possibly empty, and becomes a
// further line of the text when not empty. Operations without a method name take the member name
// of the innermost call context. Allocation failures raise E_OUTOFMEMORY and a missing call
// context raises E_FAIL; the COM member's exception guard turns them into its result.
//
// No reference counting and no virtual destructor: the owner deletes the concrete object.
#include <windows.h>
#include <oaidl.h>
#include <cstdarg>
#include <string>

class IErrorReporter {
public:
    // Generic operations.
    virtual HRESULT ReportHResult(HRESULT code, const char* text) = 0;
    virtual HRESULT ReportError(DWORD messageId, ...) = 0;
    virtual HRESULT ReportErrorV(DWORD messageId, va_list inserts) = 0;
    virtual HRESULT ReportErrorEx(DWORD messageId, const char* extra, ...) = 0;
    virtual HRESULT ReportErrorExV(DWORD messageId, const char* extra, va_list inserts) = 0;

    // One operation per message.
    virtual HRESULT ReportIoError(const char* extra) = 0;
    virtual HRESULT ReportIoTimeout(const char* extra) = 0;
    virtual HRESULT ReportModelNotSupported(const std::string& feature, const char* extra) = 0;
    virtual HRESULT ReportMethodNotSupported(const char* method, const char* extra) = 0;
    virtual HRESULT ReportMethodNotSupported(const char* extra) = 0;
    virtual HRESULT ReportPropertyNotSupported(const char* property, const char* extra) = 0;
    virtual HRESULT ReportPropertyNotSupported(const char* extra) = 0;
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, bool value,
                                       const char* extra) = 0;
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, long value,
                                       const char* format, const char* extra) = 0;
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, double value,
                                       const char* format, const char* extra) = 0;
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, const char* value,
                                       const char* extra) = 0;
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter, BSTR value,
                                       const char* extra) = 0;
    virtual HRESULT ReportInvalidValue(const char* method, const char* parameter,
                                       const std::string& value, const char* extra) = 0;
    virtual HRESULT ReportInvalidValue(const char* parameter, bool value, const char* extra) = 0;
    virtual HRESULT ReportInvalidValue(const char* parameter, long value, const char* format,
                                       const char* extra) = 0;
    virtual HRESULT ReportInvalidValue(const char* parameter, double value, const char* format,
                                       const char* extra) = 0;
    virtual HRESULT ReportInvalidValue(const char* parameter, const char* value, const char* extra) = 0;
    virtual HRESULT ReportInvalidValue(const char* parameter, BSTR value, const char* extra) = 0;
    virtual HRESULT ReportInvalidValue(const char* parameter, const std::string& value,
                                       const char* extra) = 0;
    virtual HRESULT ReportAlreadyInitialized(const char* extra) = 0;
    virtual HRESULT ReportBadOptionName(const char* name, const char* extra) = 0;
    virtual HRESULT ReportBadOptionValue(const char* value, const char* extra) = 0;
    virtual HRESULT ReportBadlyFormedSelector(const char* extra) = 0;
    virtual HRESULT ReportCannotChangeSimulationState(const char* extra) = 0;
    virtual HRESULT ReportCannotOpenFile(const char* extra) = 0;
    virtual HRESULT ReportCannotRecover(const char* extra) = 0;
    virtual HRESULT ReportChannelNameRequired(const char* extra) = 0;
    virtual HRESULT ReportFileNotFound(const char* extra) = 0;
    virtual HRESULT ReportIdQueryFailed(const char* extra) = 0;
    virtual HRESULT ReportInstrumentStatus(const char* extra) = 0;
    virtual HRESULT ReportInvalidFileFormat(const char* extra) = 0;
    virtual HRESULT ReportInvalidNumberOfLevelsInSelector(const char* repCapName, const char* extra) = 0;
    virtual HRESULT ReportInvalidPathName(const char* extra) = 0;
    virtual HRESULT ReportInvalidRangeInSelector(const char* range, const char* repCapName,
                                                 const char* extra) = 0;
    virtual HRESULT ReportMissingOptionName(const char* extra) = 0;
    virtual HRESULT ReportMissingOptionValue(const char* extra) = 0;
    virtual HRESULT ReportNotInitialized(const char* extra) = 0;
    virtual HRESULT ReportNullPointer(const char* parameter, const char* extra) = 0;
    virtual HRESULT ReportNullPointer(const char* method, const char* parameter, const char* extra) = 0;
    virtual HRESULT ReportOperationPending(const char* extra) = 0;
    virtual HRESULT ReportOutOfMemory(const char* extra) = 0;
    virtual HRESULT ReportReadingFileError(const char* extra) = 0;
    virtual HRESULT ReportResetFailed(const char* extra) = 0;
    virtual HRESULT ReportResourceUnknown(const char* extra) = 0;
    virtual HRESULT ReportStatusNotAvailable(const char* extra) = 0;
    virtual HRESULT ReportTooManyOpenFiles(const char* extra) = 0;
    virtual HRESULT ReportUnexpectedResponse(const char* extra) = 0;
    virtual HRESULT ReportUnknownChannelName(const char* extra) = 0;
    virtual HRESULT ReportUnknownNameInSelector(const char* extra) = 0;
    virtual HRESULT ReportUnknownPhysicalIdentifier(const char* extra) = 0;
    virtual HRESULT ReportValueNotSupported(const char* value, const char* parameter, const char* extra) = 0;
    virtual HRESULT ReportValueNotSupported(const char* value, const char* parameter, const char* method,
                                            const char* extra) = 0;
    virtual HRESULT ReportWritingFileError(const char* extra) = 0;
    virtual HRESULT ReportErrorQueryNotSupported(const char* extra) = 0;
    virtual HRESULT ReportIdQueryNotSupported(const char* extra) = 0;
    virtual HRESULT ReportResetNotSupported(const char* extra) = 0;
    virtual HRESULT ReportRevisionQueryNotSupported(const char* extra) = 0;
    virtual HRESULT ReportSelfTestNotSupported(const char* extra) = 0;

    // The message text alone; sets no error information when it succeeds.
    virtual HRESULT FormatMessageText(DWORD messageId, va_list inserts, std::string& text) = 0;
    // Error information for a message whose text is already formatted.
    virtual HRESULT SetMessageErrorInfo(DWORD messageId, const char* text) = 0;

protected:
    ~IErrorReporter() = default;
};
