/*
 * Gives session and buffer tests a reporter whose calls are kept as Reports in call order, so a
 * test can compare Reports() with the exact sequence it expects and use Clear() between steps.
 * Each supported override returns a fixed code from the constants below, and the buffer hands that
 * code back to its caller, so a test checks both the result and the matching Report. Every other
 * override returns E_UNEXPECTED and records an "unexpected" entry. A test that expects no reports,
 * or an exact list, therefore fails on a stray call.
 */
#pragma once
// Records what the buffer and the sessions report instead of setting error information. The
// operations they use answer their message's HRESULT; any other operation is recorded as
// unexpected.
#include <string>
#include <vector>
#include "core/IErrorReporter.h"

// Each supported report returns one of these constants, and tests compare buffer results against
// them. For example, UnreadChar with nothing to push back returns OutOfMemoryCode.
inline constexpr HRESULT NullPointerCode = 0x80047058;
inline constexpr HRESULT OutOfMemoryCode = 0x80047056;
inline constexpr HRESULT IoErrorCode = 0x80044214;
inline constexpr HRESULT InvalidValueCode = 0x80047010;
inline constexpr HRESULT NotInitializedCode = 0x8004701D;
inline constexpr HRESULT UnexpectedResponseCode = 0x80047059;

class CFakeErrorReporter : public IErrorReporter {
public:
    // One recorded call. Defaulted equality lets a test compare a whole vector of reports, such as
    // the four SAFEARRAY refusals, in one expectation.
    struct Report {
        std::string operation;
        std::string parameter;  // or the value's text
        std::string extra;
        bool operator==(const Report&) const = default;
    };

    // Kept in call order with duplicates, so two identical refusals show as two equal entries.
    const std::vector<Report>& Reports() const { return m_reports; }
    void Clear() { m_reports.clear(); }

    // The whole message goes into extra with an empty parameter: the short-send test expects
    // "...only successfully sent 3 of 5 bytes..." there.
    HRESULT ReportIoError(const char* extra) override { return Record(IoErrorCode, "IoError", "", extra); }
    HRESULT ReportOutOfMemory(const char* extra) override {
        return Record(OutOfMemoryCode, "OutOfMemory", "", extra);
    }
    // Records the parameter name as given, such as "pBuf" or "ppsaBuf", which the null-pointer
    // test lists in call order.
    HRESULT ReportNullPointer(const char* parameter, const char* extra) override {
        return Record(NullPointerCode, "NullPointer", parameter, extra);
    }
    // Joins method and parameter with a dot, so method "Read" and parameter "pBuf" are recorded as
    // "Read.pBuf".
    HRESULT ReportNullPointer(const char* method, const char* parameter, const char* extra) override {
        return Record(NullPointerCode, "NullPointer", std::string(method) + "." + parameter, extra);
    }
    HRESULT ReportUnexpectedResponse(const char* extra) override {
        return Record(UnexpectedResponseCode, "UnexpectedResponse", "", extra);
    }
    HRESULT ReportNotInitialized(const char* extra) override {
        return Record(NotInitializedCode, "NotInitialized", "", extra);
    }
    // Drops the third argument and records name=value: parameter "count" with value -1 becomes
    // "count=-1", and "size" with 0 becomes "size=0".
    HRESULT ReportInvalidValue(const char* parameter, long value, const char*, const char* extra) override {
        return Record(InvalidValueCode, "InvalidValue", std::string(parameter) + "=" + std::to_string(value),
                      extra);
    }
    // Joins in the same way, so "psa" with "<Unknown Value>" is recorded as "psa=<Unknown Value>".
    HRESULT ReportInvalidValue(const char* parameter, const char* value, const char* extra) override {
        return Record(InvalidValueCode, "InvalidValue", std::string(parameter) + "=" + value, extra);
    }

    // From here on each override records its own label as the parameter under the operation
    // "unexpected". The label, not the operation, tells which call was made.
    HRESULT ReportHResult(HRESULT, const char*) override { return Unexpected("ReportHResult"); }
    HRESULT ReportError(DWORD, ...) override { return Unexpected("ReportError"); }
    HRESULT ReportErrorV(DWORD, va_list) override { return Unexpected("ReportErrorV"); }
    HRESULT ReportErrorEx(DWORD, const char*, ...) override { return Unexpected("ReportErrorEx"); }
    HRESULT ReportErrorExV(DWORD, const char*, va_list) override { return Unexpected("ReportErrorExV"); }
    HRESULT ReportIoTimeout(const char*) override { return Unexpected("ReportIoTimeout"); }
    HRESULT ReportModelNotSupported(const std::string&, const char*) override {
        return Unexpected("ReportModelNotSupported");
    }
    // Both MethodNotSupported overloads record the same label, as do the paired
    // PropertyNotSupported, ValueNotSupported and several InvalidValue overloads, so a label alone
    // does not always tell overloads apart.
    HRESULT ReportMethodNotSupported(const char*, const char*) override { return Unexpected("MethodNotSupported"); }
    HRESULT ReportMethodNotSupported(const char*) override { return Unexpected("MethodNotSupported"); }
    HRESULT ReportPropertyNotSupported(const char*, const char*) override {
        return Unexpected("PropertyNotSupported");
    }
    HRESULT ReportPropertyNotSupported(const char*) override { return Unexpected("PropertyNotSupported"); }
    HRESULT ReportInvalidValue(const char*, const char*, bool, const char*) override {
        return Unexpected("InvalidValue bool");
    }
    HRESULT ReportInvalidValue(const char*, const char*, long, const char*, const char*) override {
        return Unexpected("InvalidValue long with method");
    }
    HRESULT ReportInvalidValue(const char*, const char*, double, const char*, const char*) override {
        return Unexpected("InvalidValue double");
    }
    HRESULT ReportInvalidValue(const char*, const char*, const char*, const char*) override {
        return Unexpected("InvalidValue text with method");
    }
    HRESULT ReportInvalidValue(const char*, const char*, BSTR, const char*) override {
        return Unexpected("InvalidValue BSTR");
    }
    HRESULT ReportInvalidValue(const char*, const char*, const std::string&, const char*) override {
        return Unexpected("InvalidValue string");
    }
    HRESULT ReportInvalidValue(const char*, bool, const char*) override { return Unexpected("InvalidValue bool"); }
    HRESULT ReportInvalidValue(const char*, double, const char*, const char*) override {
        return Unexpected("InvalidValue double");
    }
    HRESULT ReportInvalidValue(const char*, BSTR, const char*) override { return Unexpected("InvalidValue BSTR"); }
    HRESULT ReportInvalidValue(const char*, const std::string&, const char*) override {
        return Unexpected("InvalidValue string");
    }
    HRESULT ReportAlreadyInitialized(const char*) override { return Unexpected("AlreadyInitialized"); }
    HRESULT ReportBadOptionName(const char*, const char*) override { return Unexpected("BadOptionName"); }
    HRESULT ReportBadOptionValue(const char*, const char*) override { return Unexpected("BadOptionValue"); }
    HRESULT ReportBadlyFormedSelector(const char*) override { return Unexpected("BadlyFormedSelector"); }
    HRESULT ReportCannotChangeSimulationState(const char*) override { return Unexpected("CannotChangeSimulation"); }
    HRESULT ReportCannotOpenFile(const char*) override { return Unexpected("CannotOpenFile"); }
    HRESULT ReportCannotRecover(const char*) override { return Unexpected("CannotRecover"); }
    HRESULT ReportChannelNameRequired(const char*) override { return Unexpected("ChannelNameRequired"); }
    HRESULT ReportFileNotFound(const char*) override { return Unexpected("FileNotFound"); }
    HRESULT ReportIdQueryFailed(const char*) override { return Unexpected("IdQueryFailed"); }
    HRESULT ReportInstrumentStatus(const char*) override { return Unexpected("InstrumentStatus"); }
    HRESULT ReportInvalidFileFormat(const char*) override { return Unexpected("InvalidFileFormat"); }
    HRESULT ReportInvalidNumberOfLevelsInSelector(const char*, const char*) override {
        return Unexpected("InvalidNumberOfLevelsInSelector");
    }
    HRESULT ReportInvalidPathName(const char*) override { return Unexpected("InvalidPathName"); }
    HRESULT ReportInvalidRangeInSelector(const char*, const char*, const char*) override {
        return Unexpected("InvalidRangeInSelector");
    }
    HRESULT ReportMissingOptionName(const char*) override { return Unexpected("MissingOptionName"); }
    HRESULT ReportMissingOptionValue(const char*) override { return Unexpected("MissingOptionValue"); }
    HRESULT ReportOperationPending(const char*) override { return Unexpected("OperationPending"); }
    HRESULT ReportReadingFileError(const char*) override { return Unexpected("ReadingFileError"); }
    HRESULT ReportResetFailed(const char*) override { return Unexpected("ResetFailed"); }
    HRESULT ReportResourceUnknown(const char*) override { return Unexpected("ResourceUnknown"); }
    HRESULT ReportStatusNotAvailable(const char*) override { return Unexpected("StatusNotAvailable"); }
    HRESULT ReportTooManyOpenFiles(const char*) override { return Unexpected("TooManyOpenFiles"); }
    HRESULT ReportUnknownChannelName(const char*) override { return Unexpected("UnknownChannelName"); }
    HRESULT ReportUnknownNameInSelector(const char*) override { return Unexpected("UnknownNameInSelector"); }
    HRESULT ReportUnknownPhysicalIdentifier(const char*) override { return Unexpected("UnknownPhysicalIdentifier"); }
    HRESULT ReportValueNotSupported(const char*, const char*, const char*) override {
        return Unexpected("ValueNotSupported");
    }
    HRESULT ReportValueNotSupported(const char*, const char*, const char*, const char*) override {
        return Unexpected("ValueNotSupported");
    }
    HRESULT ReportWritingFileError(const char*) override { return Unexpected("WritingFileError"); }
    HRESULT ReportErrorQueryNotSupported(const char*) override { return Unexpected("ErrorQueryNotSupported"); }
    HRESULT ReportIdQueryNotSupported(const char*) override { return Unexpected("IdQueryNotSupported"); }
    HRESULT ReportResetNotSupported(const char*) override { return Unexpected("ResetNotSupported"); }
    HRESULT ReportRevisionQueryNotSupported(const char*) override { return Unexpected("RevisionQueryNotSupported"); }
    HRESULT ReportSelfTestNotSupported(const char*) override { return Unexpected("SelfTestNotSupported"); }
    HRESULT FormatMessageText(DWORD, va_list, std::string&) override { return Unexpected("FormatMessageText"); }
    HRESULT SetMessageErrorInfo(DWORD, const char*) override { return Unexpected("SetMessageErrorInfo"); }

private:
    // Appends first and then returns the code unchanged, so the HRESULT a caller receives always
    // matches the operation just recorded.
    HRESULT Record(HRESULT code, const char* operation, std::string parameter, const char* extra) {
        m_reports.push_back({operation, std::move(parameter), extra});
        return code;
    }
    // Puts the label in the parameter field with an empty extra, so a test that collects only
    // parameters still sees which override was reached.
    HRESULT Unexpected(const char* operation) { return Record(E_UNEXPECTED, "unexpected", operation, ""); }

    // Only Clear() empties it; otherwise it grows with every call for the life of the reporter.
    std::vector<Report> m_reports;
};
