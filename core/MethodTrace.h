#pragma once
// The trace record of one COM call. Made on the stack by the method frame with the call's
// parameters: while the trace writer is open it writes the start of a "Method" element (name,
// interface, start time, thread, counter, inputs); at its end it writes the outputs, the result
// with the error text of a failure and the execution time, closes the element, hands an outermost
// record to the listeners and lets the writer save or close its file.
#include <windows.h>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "core/TraceParameter.h"

class CTraceWriter;

class CMethodTrace {
public:
    using Parameters = std::vector<std::unique_ptr<CTraceParameter>>;
    static constexpr std::size_t MaxParameters = 25;

    // Keeps the first 25 records and frees the others at once. The result is read at the end. The
    // names are not copied: they are a member descriptor's, which outlives every call.
    CMethodTrace(CTraceWriter* writer, std::string_view interfaceName, std::string_view memberName,
                 const HRESULT* result, Parameters parameters);
    CMethodTrace(const CMethodTrace&) = delete;
    CMethodTrace& operator=(const CMethodTrace&) = delete;
    virtual ~CMethodTrace();

    // Whether a record made now with this writer is written; only then are its parameter records
    // of any use, so a call with tracing off makes none.
    static bool WillWrite(const CTraceWriter* writer) noexcept;

    virtual HRESULT WriteStartRecord();
    virtual HRESULT WriteEndRecord();

    // The type names of the records: "Double", "Int32[]", ...; "(unknown)" for other types.
    static std::string DataTypeName(VARTYPE type, bool arrayForm);
    // The "Value" text of a value other than a string (strings go to the file from UTF-16), read
    // through the pointer of a by-reference VARIANT.
    static std::string ValueText(const VARIANT& value);

private:
    void WriteParameter(const CTraceParameter& parameter);
    void WriteArrayParameter(SAFEARRAY* array);
    void WriteValue(const VARIANT& value);

    bool m_active = false;
    CTraceWriter* m_writer;
    std::string_view m_interfaceName;
    std::string_view m_memberName;
    const HRESULT* m_result;
    Parameters m_parameters;
    std::int64_t m_startCounter = 0;
};
