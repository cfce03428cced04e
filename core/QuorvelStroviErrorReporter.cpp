/*
 * Maps each of the driver's message ids to the HRESULT and help context a caller sees, and turns
 * each Report call into a ReportErrorEx call with that id, the caller's extra text and the message
 * arguments. Overloads that take no method name fill it from the current call context. Typed
 * invalid values are first turned into text: bool as True or False, numbers through the driver's
 * printf-style formatting, and BSTRs converted to ANSI. SetMessageErrorInfo is where the table is
 * read: it looks up the id's code, sets the thread's error information for the current call's
 * interface with the help file, and returns the HRESULT.
 */
#include "core/QuorvelStroviErrorReporter.h"
#include <array>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "QuorvelStroviMessages.h"
#include "core/AnsiText.h"
#include "core/PendingErrorInfo.h"
#include "formattedio/NumberText.h"

namespace {

// One row of the table: the HRESULT a report returns and the help context stored with its error
// information; rows are read through LookUpMessageCode.
struct MessageCode {
    HRESULT result;
    DWORD helpContext;
};

// HRESULT and help context of each message id, from MSG_SUCCESS (0x1) on. Callers compare these
// HRESULTs, so the exact values matter.
constexpr std::array<MessageCode, 45> MessageCodes = {{
    {static_cast<HRESULT>(0x00000000), 0},   // MSG_SUCCESS
    {static_cast<HRESULT>(0x80047000), 0},   // MSG_CANNOT_RECOVER
    {static_cast<HRESULT>(0x80047001), 0},   // MSG_INSTRUMENT_STATUS
    {static_cast<HRESULT>(0x80047002), 0},   // MSG_CANNOT_OPEN_FILE
    {static_cast<HRESULT>(0x80047003), 0},   // MSG_READING_FILE_ERROR
    {static_cast<HRESULT>(0x80047004), 0},   // MSG_WRITING_FILE_ERROR
    {static_cast<HRESULT>(0x8004700B), 0},   // MSG_INVALID_PATH_NAME
    {static_cast<HRESULT>(0x80047010), 0},   // MSG_INVALID_VALUE
    {static_cast<HRESULT>(0x80047011), 0},   // MSG_METHOD_NOT_SUPPORTED
    {static_cast<HRESULT>(0x80047012), 0},   // MSG_PROPERTY_NOT_SUPPORTED
    {static_cast<HRESULT>(0x80047013), 0},   // MSG_VALUE_NOT_SUPPORTED
    {static_cast<HRESULT>(0x8004701D), 0},   // MSG_NOT_INITIALIZED
    {static_cast<HRESULT>(0x80047020), 0},   // MSG_UNKNOWN_CHANNEL_NAME
    {static_cast<HRESULT>(0x80047023), 0},   // MSG_TOO_MANY_OPEN_FILES
    {static_cast<HRESULT>(0x80047044), 0},   // MSG_CHANNEL_NAME_REQUIRED
    {static_cast<HRESULT>(0x80047049), 0},   // MSG_MISSING_OPTION_NAME
    {static_cast<HRESULT>(0x8004704A), 0},   // MSG_MISSING_OPTION_VALUE
    {static_cast<HRESULT>(0x8004704B), 0},   // MSG_BAD_OPTION_NAME
    {static_cast<HRESULT>(0x8004704C), 0},   // MSG_BAD_OPTION_VALUE
    {static_cast<HRESULT>(0x80047056), 0},   // MSG_OUT_OF_MEMORY
    {static_cast<HRESULT>(0x80047057), 0},   // MSG_OPERATION_PENDING
    {static_cast<HRESULT>(0x80047058), 0},   // MSG_NULL_POINTER
    {static_cast<HRESULT>(0x80047059), 0},   // MSG_UNEXPECTED_RESPONSE
    {static_cast<HRESULT>(0x8004705B), 0},   // MSG_FILE_NOT_FOUND
    {static_cast<HRESULT>(0x8004705C), 0},   // MSG_INVALID_FILE_FORMAT
    {static_cast<HRESULT>(0x8004705D), 0},   // MSG_STATUS_NOT_AVAILABLE
    {static_cast<HRESULT>(0x8004705E), 0},   // MSG_ID_QUERY_FAILED
    {static_cast<HRESULT>(0x8004705F), 0},   // MSG_RESET_FAILED
    {static_cast<HRESULT>(0x80047060), 0},   // MSG_RESOURCE_UNKNOWN
    {static_cast<HRESULT>(0x80047061), 0},   // MSG_ALREADY_INITIALIZED
    {static_cast<HRESULT>(0x80047062), 0},   // MSG_CANNOT_CHANGE_SIMULATION_STATE
    {static_cast<HRESULT>(0x80047063), 0},   // MSG_INVALID_NUMBER_OF_LEVELS_IN_SELECTOR
    {static_cast<HRESULT>(0x80047064), 0},   // MSG_INVALID_RANGE_IN_SELECTOR
    {static_cast<HRESULT>(0x80047065), 0},   // MSG_UNKNOWN_NAME_IN_SELECTOR
    {static_cast<HRESULT>(0x80047066), 0},   // MSG_BADLY_FORMED_SELECTOR
    {static_cast<HRESULT>(0x80047067), 0},   // MSG_UNKNOWN_PHYSICAL_IDENTIFIER
    {static_cast<HRESULT>(0x00047065), 0},   // MSG_ID_QUERY_NOT_SUPPORTED (warning)
    {static_cast<HRESULT>(0x00047066), 0},   // MSG_RESET_NOT_SUPPORTED (warning)
    {static_cast<HRESULT>(0x00047067), 0},   // MSG_SELF_TEST_NOT_SUPPORTED (warning)
    {static_cast<HRESULT>(0x00047068), 0},   // MSG_ERROR_QUERY_NOT_SUPPORTED (warning)
    {static_cast<HRESULT>(0x00047069), 0},   // MSG_REVISION_QUERY_NOT_SUPPORTED (warning)
    {static_cast<HRESULT>(0x80044214), 16},  // MSG_IO_ERROR: E_QUORVELSTROVI_IO_GENERAL
    {static_cast<HRESULT>(0x80044215), 16},  // MSG_IO_TIMEOUT: E_QUORVELSTROVI_IO_TIMEOUT
    {static_cast<HRESULT>(0x80044216), 16},  // MSG_MODEL_NOT_SUPPORTED: E_QUORVELSTROVI_MODEL_NOT_SUPPORTED
    {static_cast<HRESULT>(0x80041001), 3},   // MSG_TRIGGER_SOURCE_NOT_SOFTWARE
}};
// Rows are found by offset, so the count must equal the span of ids from MSG_SUCCESS to
// MSG_TRIGGER_SOURCE_NOT_SOFTWARE; a row added or dropped without the matching id stops the build.
// The assert checks only the count, so rows must also stay in id order.
static_assert(MessageCodes.size() == MSG_TRIGGER_SOURCE_NOT_SOFTWARE - MSG_SUCCESS + 1);

// Offset lookup: MSG_SUCCESS gives row 0 and MSG_SUCCESS + 2 gives row 2. An id outside the range
// gives E_UNEXPECTED with help context 0 instead of reading past the array.
MessageCode LookUpMessageCode(DWORD messageId) noexcept {
    if (messageId < MSG_SUCCESS || messageId > MSG_TRIGGER_SOURCE_NOT_SOFTWARE) return {E_UNEXPECTED, 0};
    return MessageCodes[messageId - MSG_SUCCESS];
}

// The value text of an invalid-value report, written with the caller's printf conversion by the
// driver's own number text, so that it reads the same whatever the locale and C runtime.
std::string FormatValue(const char* format, long value) {
    // A null format is treated as empty, and a failed conversion gives empty text, so the report
    // carries a blank value instead of failing.
    std::string text;
    return SUCCEEDED(FormatPrintfInteger(format ? format : "", value, text)) ? text : std::string();
}

// Same rules for a real value, formatted with FormatPrintfReal.
std::string FormatValue(const char* format, double value) {
    std::string text;
    return SUCCEEDED(FormatPrintfReal(format ? format : "", value, text)) ? text : std::string();
}

// The length comes from SysStringLen, the BSTR's length prefix, not from the first null character;
// a null BSTR, which SysStringLen counts as 0, becomes empty text.
std::string BstrToAnsi(BSTR value) { return WideToAnsi({value ? value : L"", ::SysStringLen(value)}); }

}  // namespace

// Hands the class id and call context provider to CErrorReporter; this class adds no state of its
// own.
CQuorvelStroviErrorReporter::CQuorvelStroviErrorReporter(REFCLSID driverClsid,
                                                         ICallContextProvider* callContextProvider)
    : CErrorReporter(driverClsid, callContextProvider) {}

// The pending COM error's description goes in as the message argument. Taking it clears it, so
// this must run before anything else on the thread sets error information. The returned string is
// a temporary that lives until the end of the statement, so its c_str stays valid during
// ReportErrorEx.
HRESULT CQuorvelStroviErrorReporter::ReportIoError(const char* extra) {
    return ReportErrorEx(MSG_IO_ERROR, extra, TakePendingErrorDescription().c_str());
}

// Same as ReportIoError, with the timeout message.
HRESULT CQuorvelStroviErrorReporter::ReportIoTimeout(const char* extra) {
    return ReportErrorEx(MSG_IO_TIMEOUT, extra, TakePendingErrorDescription().c_str());
}

// The feature name is the one message argument.
HRESULT CQuorvelStroviErrorReporter::ReportModelNotSupported(const std::string& feature, const char* extra) {
    return ReportErrorEx(MSG_MODEL_NOT_SUPPORTED, extra, feature.c_str());
}

// The method name is the one message argument; the overload below fills it from the current call.
HRESULT CQuorvelStroviErrorReporter::ReportMethodNotSupported(const char* method, const char* extra) {
    return ReportErrorEx(MSG_METHOD_NOT_SUPPORTED, extra, method);
}

// Takes the method name from CurrentCallContext, for callers that report about the member being
// called.
HRESULT CQuorvelStroviErrorReporter::ReportMethodNotSupported(const char* extra) {
    return ReportMethodNotSupported(CurrentCallContext().GetMemberName().c_str(), extra);
}

// Property counterpart of ReportMethodNotSupported, with the same two forms.
HRESULT CQuorvelStroviErrorReporter::ReportPropertyNotSupported(const char* property, const char* extra) {
    return ReportErrorEx(MSG_PROPERTY_NOT_SUPPORTED, extra, property);
}

HRESULT CQuorvelStroviErrorReporter::ReportPropertyNotSupported(const char* extra) {
    return ReportPropertyNotSupported(CurrentCallContext().GetMemberName().c_str(), extra);
}

// A bool is written as True or False before it goes to the text form.
HRESULT CQuorvelStroviErrorReporter::ReportInvalidValue(const char* method, const char* parameter, bool value,
                                                        const char* extra) {
    return ReportInvalidValue(method, parameter, value ? "True" : "False", extra);
}

// The number is written with the caller's conversion. The std::string from FormatValue is a
// temporary that lasts until the end of the statement, so the pointer handed on stays valid.
HRESULT CQuorvelStroviErrorReporter::ReportInvalidValue(const char* method, const char* parameter, long value,
                                                        const char* format, const char* extra) {
    return ReportInvalidValue(method, parameter, FormatValue(format, value).c_str(), extra);
}

// Same path for a real, through the double FormatValue.
HRESULT CQuorvelStroviErrorReporter::ReportInvalidValue(const char* method, const char* parameter, double value,
                                                        const char* format, const char* extra) {
    return ReportInvalidValue(method, parameter, FormatValue(format, value).c_str(), extra);
}

// Every typed overload ends here. The message arguments go in the order value, method, parameter,
// not the order of this function's parameters.
HRESULT CQuorvelStroviErrorReporter::ReportInvalidValue(const char* method, const char* parameter, const char* value,
                                                        const char* extra) {
    return ReportErrorEx(MSG_INVALID_VALUE, extra, value, method, parameter);
}

// The BSTR is converted to ANSI first; a null BSTR reports an empty value.
HRESULT CQuorvelStroviErrorReporter::ReportInvalidValue(const char* method, const char* parameter, BSTR value,
                                                        const char* extra) {
    return ReportInvalidValue(method, parameter, BstrToAnsi(value).c_str(), extra);
}

// Passes the string's text on to the const char* form.
HRESULT CQuorvelStroviErrorReporter::ReportInvalidValue(const char* method, const char* parameter,
                                                        const std::string& value, const char* extra) {
    return ReportInvalidValue(method, parameter, value.c_str(), extra);
}

// This and the overloads below take the method name from the current call context, then follow the
// matching overload that has an explicit method.
HRESULT CQuorvelStroviErrorReporter::ReportInvalidValue(const char* parameter, bool value, const char* extra) {
    return ReportInvalidValue(CurrentCallContext().GetMemberName().c_str(), parameter, value, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportInvalidValue(const char* parameter, long value, const char* format,
                                                        const char* extra) {
    return ReportInvalidValue(CurrentCallContext().GetMemberName().c_str(), parameter, value, format, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportInvalidValue(const char* parameter, double value, const char* format,
                                                        const char* extra) {
    return ReportInvalidValue(CurrentCallContext().GetMemberName().c_str(), parameter, value, format, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportInvalidValue(const char* parameter, const char* value, const char* extra) {
    return ReportInvalidValue(CurrentCallContext().GetMemberName().c_str(), parameter, value, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportInvalidValue(const char* parameter, BSTR value, const char* extra) {
    return ReportInvalidValue(CurrentCallContext().GetMemberName().c_str(), parameter, value, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportInvalidValue(const char* parameter, const std::string& value,
                                                        const char* extra) {
    return ReportInvalidValue(CurrentCallContext().GetMemberName().c_str(), parameter, value, extra);
}

// Reports that take only an extra text pass the message id and extra and nothing else.
HRESULT CQuorvelStroviErrorReporter::ReportAlreadyInitialized(const char* extra) {
    return ReportErrorEx(MSG_ALREADY_INITIALIZED, extra);
}

// The option name is the one message argument; ReportBadOptionValue does the same with the value.
HRESULT CQuorvelStroviErrorReporter::ReportBadOptionName(const char* name, const char* extra) {
    return ReportErrorEx(MSG_BAD_OPTION_NAME, extra, name);
}

HRESULT CQuorvelStroviErrorReporter::ReportBadOptionValue(const char* value, const char* extra) {
    return ReportErrorEx(MSG_BAD_OPTION_VALUE, extra, value);
}

HRESULT CQuorvelStroviErrorReporter::ReportBadlyFormedSelector(const char* extra) {
    return ReportErrorEx(MSG_BADLY_FORMED_SELECTOR, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportCannotChangeSimulationState(const char* extra) {
    return ReportErrorEx(MSG_CANNOT_CHANGE_SIMULATION_STATE, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportCannotOpenFile(const char* extra) {
    return ReportErrorEx(MSG_CANNOT_OPEN_FILE, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportCannotRecover(const char* extra) {
    return ReportErrorEx(MSG_CANNOT_RECOVER, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportChannelNameRequired(const char* extra) {
    return ReportErrorEx(MSG_CHANNEL_NAME_REQUIRED, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportFileNotFound(const char* extra) {
    return ReportErrorEx(MSG_FILE_NOT_FOUND, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportIdQueryFailed(const char* extra) {
    return ReportErrorEx(MSG_ID_QUERY_FAILED, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportInstrumentStatus(const char* extra) {
    return ReportErrorEx(MSG_INSTRUMENT_STATUS, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportInvalidFileFormat(const char* extra) {
    return ReportErrorEx(MSG_INVALID_FILE_FORMAT, extra);
}

// The repeated capability name is the one message argument.
HRESULT CQuorvelStroviErrorReporter::ReportInvalidNumberOfLevelsInSelector(const char* repCapName, const char* extra) {
    return ReportErrorEx(MSG_INVALID_NUMBER_OF_LEVELS_IN_SELECTOR, extra, repCapName);
}

HRESULT CQuorvelStroviErrorReporter::ReportInvalidPathName(const char* extra) {
    return ReportErrorEx(MSG_INVALID_PATH_NAME, extra);
}

// The range goes in before the repeated capability name.
HRESULT CQuorvelStroviErrorReporter::ReportInvalidRangeInSelector(const char* range, const char* repCapName,
                                                                  const char* extra) {
    return ReportErrorEx(MSG_INVALID_RANGE_IN_SELECTOR, extra, range, repCapName);
}

HRESULT CQuorvelStroviErrorReporter::ReportMissingOptionName(const char* extra) {
    return ReportErrorEx(MSG_MISSING_OPTION_NAME, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportMissingOptionValue(const char* extra) {
    return ReportErrorEx(MSG_MISSING_OPTION_VALUE, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportNotInitialized(const char* extra) {
    return ReportErrorEx(MSG_NOT_INITIALIZED, extra);
}

// Fills the method from the current call context; the arguments go in as method, then parameter.
HRESULT CQuorvelStroviErrorReporter::ReportNullPointer(const char* parameter, const char* extra) {
    return ReportNullPointer(CurrentCallContext().GetMemberName().c_str(), parameter, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportNullPointer(const char* method, const char* parameter, const char* extra) {
    return ReportErrorEx(MSG_NULL_POINTER, extra, method, parameter);
}

HRESULT CQuorvelStroviErrorReporter::ReportOperationPending(const char* extra) {
    return ReportErrorEx(MSG_OPERATION_PENDING, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportOutOfMemory(const char* extra) {
    return ReportErrorEx(MSG_OUT_OF_MEMORY, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportReadingFileError(const char* extra) {
    return ReportErrorEx(MSG_READING_FILE_ERROR, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportResetFailed(const char* extra) {
    return ReportErrorEx(MSG_RESET_FAILED, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportResourceUnknown(const char* extra) {
    return ReportErrorEx(MSG_RESOURCE_UNKNOWN, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportStatusNotAvailable(const char* extra) {
    return ReportErrorEx(MSG_STATUS_NOT_AVAILABLE, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportTooManyOpenFiles(const char* extra) {
    return ReportErrorEx(MSG_TOO_MANY_OPEN_FILES, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportUnexpectedResponse(const char* extra) {
    return ReportErrorEx(MSG_UNEXPECTED_RESPONSE, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportUnknownChannelName(const char* extra) {
    return ReportErrorEx(MSG_UNKNOWN_CHANNEL_NAME, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportUnknownNameInSelector(const char* extra) {
    return ReportErrorEx(MSG_UNKNOWN_NAME_IN_SELECTOR, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportUnknownPhysicalIdentifier(const char* extra) {
    return ReportErrorEx(MSG_UNKNOWN_PHYSICAL_IDENTIFIER, extra);
}

// Fills the method from the current call context and passes it after value and parameter, matching
// the next overload's order.
HRESULT CQuorvelStroviErrorReporter::ReportValueNotSupported(const char* value, const char* parameter,
                                                             const char* extra) {
    return ReportValueNotSupported(value, parameter, CurrentCallContext().GetMemberName().c_str(), extra);
}

// Unlike ReportInvalidValue, the method comes last here: value, parameter, method.
HRESULT CQuorvelStroviErrorReporter::ReportValueNotSupported(const char* value, const char* parameter,
                                                             const char* method, const char* extra) {
    return ReportErrorEx(MSG_VALUE_NOT_SUPPORTED, extra, value, parameter, method);
}

HRESULT CQuorvelStroviErrorReporter::ReportWritingFileError(const char* extra) {
    return ReportErrorEx(MSG_WRITING_FILE_ERROR, extra);
}

// These five reports use ids whose table rows are marked as warnings; those rows' HRESULTs are
// nonzero, so SetMessageErrorInfo returns them unchanged rather than as DISP_E_EXCEPTION.
HRESULT CQuorvelStroviErrorReporter::ReportErrorQueryNotSupported(const char* extra) {
    return ReportErrorEx(MSG_ERROR_QUERY_NOT_SUPPORTED, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportIdQueryNotSupported(const char* extra) {
    return ReportErrorEx(MSG_ID_QUERY_NOT_SUPPORTED, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportResetNotSupported(const char* extra) {
    return ReportErrorEx(MSG_RESET_NOT_SUPPORTED, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportRevisionQueryNotSupported(const char* extra) {
    return ReportErrorEx(MSG_REVISION_QUERY_NOT_SUPPORTED, extra);
}

HRESULT CQuorvelStroviErrorReporter::ReportSelfTestNotSupported(const char* extra) {
    return ReportErrorEx(MSG_SELF_TEST_NOT_SUPPORTED, extra);
}

// Sets the thread's error information for a message id and its text, and returns the HRESULT for
// that id.
HRESULT CQuorvelStroviErrorReporter::SetMessageErrorInfo(DWORD messageId, const char* text) {
    // Every message points at the same help file; the row's help context selects the topic within
    // it.
    atl::CComBSTR helpFile(L"QuorvelStrovi.chm");
    // An unknown id yields E_UNEXPECTED and help context 0 instead of failing here.
    const MessageCode code = LookUpMessageCode(messageId);
    // The error information is tied to the interface of the call in progress, read from the call
    // context.
    const IID& interfaceId = CurrentCallContext().GetInterfaceId();
    // A null text becomes an empty description; the text is converted from ANSI to UTF-16 for COM.
    SetThreadErrorInfo(interfaceId, AnsiToWide(text ? text : ""), code.helpContext, helpFile);
    // A message without a failure code still reports a failure to the caller.
    return code.result == S_OK ? DISP_E_EXCEPTION : code.result;
}

// Last id in the table; declared without override, it reports through ReportErrorEx like the rest.
HRESULT CQuorvelStroviErrorReporter::ReportTriggerSourceNotSoftware(const char* extra) {
    return ReportErrorEx(MSG_TRIGGER_SOURCE_NOT_SOFTWARE, extra);
}
