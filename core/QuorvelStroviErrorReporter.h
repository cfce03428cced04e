/*
 * Declares the concrete reporter that the driver's code calls to raise each kind of error. Every
 * report is one call named after a message, and each returns an HRESULT. Most overloads come in
 * pairs: one takes the method name explicitly and one fills it from the current call.
 * ReportInvalidValue also takes the value as bool, long, double, text, BSTR or std::string. The
 * class is final and holds no state beyond CErrorReporter.
 */
#pragma once
// The driver's error reporter: one operation per message of the driver's message table, and the
// message codes (HRESULT and help context) that go with each message id.
#include "core/ErrorReporter.h"

class CQuorvelStroviErrorReporter final : public CErrorReporter {
public:
    // Both arguments go straight to CErrorReporter.
    CQuorvelStroviErrorReporter(REFCLSID driverClsid, ICallContextProvider* callContextProvider);

    // The I/O reports add the thread's pending COM error description as the message argument, so
    // call them right after the failing I/O call.
    HRESULT ReportIoError(const char* extra) override;
    HRESULT ReportIoTimeout(const char* extra) override;
    // The feature text is the message argument.
    HRESULT ReportModelNotSupported(const std::string& feature, const char* extra) override;
    // Each not-supported report has a form naming the member and a form that takes the name of the
    // current call.
    HRESULT ReportMethodNotSupported(const char* method, const char* extra) override;
    HRESULT ReportMethodNotSupported(const char* extra) override;
    HRESULT ReportPropertyNotSupported(const char* property, const char* extra) override;
    HRESULT ReportPropertyNotSupported(const char* extra) override;
    // Overloads with a method: the value is turned into text, numbers through the format, then
    // passed with the method and parameter.
    HRESULT ReportInvalidValue(const char* method, const char* parameter, bool value, const char* extra) override;
    HRESULT ReportInvalidValue(const char* method, const char* parameter, long value, const char* format,
                               const char* extra) override;
    HRESULT ReportInvalidValue(const char* method, const char* parameter, double value, const char* format,
                               const char* extra) override;
    HRESULT ReportInvalidValue(const char* method, const char* parameter, const char* value,
                               const char* extra) override;
    HRESULT ReportInvalidValue(const char* method, const char* parameter, BSTR value, const char* extra) override;
    HRESULT ReportInvalidValue(const char* method, const char* parameter, const std::string& value,
                               const char* extra) override;
    // Overloads without a method take the member name from the current call context, then behave
    // as their counterparts above.
    HRESULT ReportInvalidValue(const char* parameter, bool value, const char* extra) override;
    HRESULT ReportInvalidValue(const char* parameter, long value, const char* format, const char* extra) override;
    HRESULT ReportInvalidValue(const char* parameter, double value, const char* format, const char* extra) override;
    HRESULT ReportInvalidValue(const char* parameter, const char* value, const char* extra) override;
    HRESULT ReportInvalidValue(const char* parameter, BSTR value, const char* extra) override;
    HRESULT ReportInvalidValue(const char* parameter, const std::string& value, const char* extra) override;
    HRESULT ReportAlreadyInitialized(const char* extra) override;
    HRESULT ReportBadOptionName(const char* name, const char* extra) override;
    HRESULT ReportBadOptionValue(const char* value, const char* extra) override;
    HRESULT ReportBadlyFormedSelector(const char* extra) override;
    HRESULT ReportCannotChangeSimulationState(const char* extra) override;
    HRESULT ReportCannotOpenFile(const char* extra) override;
    HRESULT ReportCannotRecover(const char* extra) override;
    HRESULT ReportChannelNameRequired(const char* extra) override;
    HRESULT ReportFileNotFound(const char* extra) override;
    HRESULT ReportIdQueryFailed(const char* extra) override;
    HRESULT ReportInstrumentStatus(const char* extra) override;
    HRESULT ReportInvalidFileFormat(const char* extra) override;
    // Selector reports name the repeated capability; the range comes first where both are given.
    HRESULT ReportInvalidNumberOfLevelsInSelector(const char* repCapName, const char* extra) override;
    HRESULT ReportInvalidPathName(const char* extra) override;
    HRESULT ReportInvalidRangeInSelector(const char* range, const char* repCapName, const char* extra) override;
    HRESULT ReportMissingOptionName(const char* extra) override;
    HRESULT ReportMissingOptionValue(const char* extra) override;
    HRESULT ReportNotInitialized(const char* extra) override;
    // Null-pointer reports pass the method, then the parameter.
    HRESULT ReportNullPointer(const char* parameter, const char* extra) override;
    HRESULT ReportNullPointer(const char* method, const char* parameter, const char* extra) override;
    HRESULT ReportOperationPending(const char* extra) override;
    HRESULT ReportOutOfMemory(const char* extra) override;
    HRESULT ReportReadingFileError(const char* extra) override;
    HRESULT ReportResetFailed(const char* extra) override;
    HRESULT ReportResourceUnknown(const char* extra) override;
    HRESULT ReportStatusNotAvailable(const char* extra) override;
    HRESULT ReportTooManyOpenFiles(const char* extra) override;
    HRESULT ReportUnexpectedResponse(const char* extra) override;
    HRESULT ReportUnknownChannelName(const char* extra) override;
    HRESULT ReportUnknownNameInSelector(const char* extra) override;
    HRESULT ReportUnknownPhysicalIdentifier(const char* extra) override;
    // Value-not-supported reports pass value, parameter and method, in that order.
    HRESULT ReportValueNotSupported(const char* value, const char* parameter, const char* extra) override;
    HRESULT ReportValueNotSupported(const char* value, const char* parameter, const char* method,
                                    const char* extra) override;
    HRESULT ReportWritingFileError(const char* extra) override;
    // These five use rows marked as warnings in the message table.
    HRESULT ReportErrorQueryNotSupported(const char* extra) override;
    HRESULT ReportIdQueryNotSupported(const char* extra) override;
    HRESULT ReportResetNotSupported(const char* extra) override;
    HRESULT ReportRevisionQueryNotSupported(const char* extra) override;
    HRESULT ReportSelfTestNotSupported(const char* extra) override;
    // Looks up the id's HRESULT and help context, sets the thread's error information with the
    // given text and the help file, and returns DISP_E_EXCEPTION when the row's HRESULT is S_OK.
    HRESULT SetMessageErrorInfo(DWORD messageId, const char* text) override;

    // Reports MSG_TRIGGER_SOURCE_NOT_SOFTWARE, the last id of the table; it is the one report
    // declared without override.
    HRESULT ReportTriggerSourceNotSoftware(const char* extra);
};
