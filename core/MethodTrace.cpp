/*
 * Each record is split across two calls. The constructor uses WillWrite once to decide whether the
 * record is live (m_active) and writes its opening. The destructor writes the closing only when
 * that flag is set, so a record never ends without a start, even if the writer's state changes
 * during the call. m_startCounter, taken in WriteStartRecord, is paired with a second counter
 * reading in WriteEndRecord to give the execution time in seconds. Out parameters are skipped at
 * the start and In parameters at the end, so an InOut parameter is written twice, before and after
 * the work. Strings are written from UTF-16 and bypass ValueText.
 */
#include "core/MethodTrace.h"
#include <string_view>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "core/TraceWriter.h"
#include "formattedio/NumberText.h"

namespace {

// Raw tick count; WriteEndRecord divides the difference of two readings by PerformanceFrequency to
// get seconds.
std::int64_t PerformanceCounter() noexcept {
    LARGE_INTEGER counter{};
    ::QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

// Read once per process.
std::int64_t PerformanceFrequency() noexcept {
    static const std::int64_t frequency = [] {
        LARGE_INTEGER value{};
        ::QueryPerformanceFrequency(&value);
        // A non-positive frequency becomes 1, so the division in WriteEndRecord never divides by
        // zero.
        return value.QuadPart > 0 ? value.QuadPart : std::int64_t{1};
    }();
    return frequency;
}

// Formats a double with a printf-style specifier: "%e" for the execution time and "%.15g" for
// float and double values.
std::string Real(std::string_view specifier, double value) {
    std::string text;
    FormatPrintfReal(specifier, value, text);
    return text;
}

std::string StartTime() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    // Hour, minute, second and milliseconds of local time, joined by colons without zero padding,
    // e.g. 09:05:03.042 is written as 9:5:3:42.
    return std::to_string(now.wHour) + ':' + std::to_string(now.wMinute) + ':' + std::to_string(now.wSecond) + ':' +
           std::to_string(now.wMilliseconds);
}

std::string HexResult(HRESULT result) {
    std::string text = "0x";
    // The HRESULT is cast to unsigned so that a failure prints as eight upper-case hex digits,
    // e.g. E_FAIL as 0x80004005, rather than as a negative number.
    FormatPrintfInteger("%08X", static_cast<std::uint32_t>(result), text);
    return text;
}

// The description of the thread's error information, which is handed back to the thread so that
// the caller still receives it; false without one.
bool PendingErrorDescription(atl::CComBSTR& description) {
    atl::CComPtr<IErrorInfo> info;
    // S_FALSE means no error information is set. GetErrorInfo takes the object off the thread, so
    // SetErrorInfo puts it back even when GetDescription fails.
    if (::GetErrorInfo(0, &info) != S_OK || !info) return false;
    const bool read = SUCCEEDED(info->GetDescription(&description));
    ::SetErrorInfo(0, info);
    return read;
}

// The caller's text of a string value, direct or by reference; null for other types.
const BSTR* StringOf(const VARIANT& value) noexcept {
    // A null BSTR pointer value is returned as it is, and WriteValue writes it as an empty string.
    if (V_VT(&value) == VT_BSTR) return &V_BSTR(&value);
    if (V_VT(&value) == (VT_BSTR | VT_BYREF)) return V_BSTRREF(&value);
    return nullptr;
}

const char* DirectionName(CTraceParameter::Direction direction) {
    switch (direction) {
        case CTraceParameter::In: return "In";
        case CTraceParameter::Out: return "Out";
        // Any direction other than In or Out is written as InOut.
        default: return "InOut";
    }
}

}  // namespace

bool CMethodTrace::WillWrite(const CTraceWriter* writer) noexcept {
    // A null writer, or a writer in any state other than Open, makes the record inactive. The
    // frame checks this before building parameter records, and the constructor checks it again.
    return writer && writer->GetState() == CTraceWriter::Open;
}

CMethodTrace::CMethodTrace(CTraceWriter* writer, std::string_view interfaceName, std::string_view memberName,
                           const HRESULT* result, Parameters parameters)
    : m_writer(writer),
      m_interfaceName(interfaceName),
      m_memberName(memberName),
      m_result(result),
      m_parameters(std::move(parameters)) {
    // Records past the 25th are destroyed here, so they are neither written nor kept for the end
    // record.
    if (m_parameters.size() > MaxParameters) m_parameters.resize(MaxParameters);
    // The decision is made only here: the destructor writes an end record only for a record whose
    // start was written, whatever the writer's state is by then.
    if (WillWrite(m_writer)) {
        m_active = true;
        WriteStartRecord();
    }
}

CMethodTrace::~CMethodTrace() {
    // Writing and saving give no failure, and nothing may leave the member's frame from here.
    try {
        if (m_active) WriteEndRecord();
        // AfterRecord is called even for an inactive record, with false, so the writer can finish
        // every call whether or not anything was written.
        if (m_writer) m_writer->AfterRecord(m_active);
    } catch (...) {
    }
}

HRESULT CMethodTrace::WriteStartRecord() {
    // The Method element stays open; WriteEndRecord closes it after the outputs, the HRESULT and
    // the Execution element.
    m_writer->OpenElement("Method", true);
    m_writer->WriteAttribute("Name", m_memberName);
    m_writer->WriteAttribute("Interface", m_interfaceName);
    m_writer->WriteAttribute("StartTime", StartTime());
    m_writer->WriteAttribute("Thread", std::to_string(static_cast<long>(::GetCurrentThreadId())));
    // The counter is read after the start time and thread attributes, so their formatting is not
    // counted in the execution time.
    m_startCounter = PerformanceCounter();
    m_writer->WriteAttribute("Timestamp", std::to_string(static_cast<unsigned long long>(m_startCounter)));
    for (const auto& parameter : m_parameters) {
        // Pure outputs hold nothing before the work runs, so only In and InOut parameters are
        // written here.
        if (parameter->GetDirection() == CTraceParameter::Out) continue;
        m_writer->OpenElement("Parameter", true);
        WriteParameter(*parameter);
        m_writer->CloseElement(true);
    }
    return S_OK;
}

HRESULT CMethodTrace::WriteEndRecord() {
    // Ticks divided by ticks per second: 2,500 ticks at a frequency of 10,000,000 give 0.00025 s,
    // which "%e" writes as 2.500000e-04.
    const double elapsed =
        static_cast<double>(PerformanceCounter() - m_startCounter) / static_cast<double>(PerformanceFrequency());
    for (const auto& parameter : m_parameters) {
        // In parameters were written at the start; Out and InOut parameters are written now, after
        // the work has filled them.
        if (parameter->GetDirection() == CTraceParameter::In) continue;
        m_writer->OpenElement("Parameter", true);
        WriteParameter(*parameter);
        m_writer->CloseElement(true);
    }
    m_writer->OpenElement("HRESULT", true);
    m_writer->WriteAttribute("Value", HexResult(*m_result));
    atl::CComBSTR message;
    // Only a failed result gets a Message attribute, and only while the thread still holds error
    // information; PendingErrorDescription puts that information back so the COM caller still
    // receives it.
    if (FAILED(*m_result) && PendingErrorDescription(message)) m_writer->WriteAttribute("Message", message.View());
    m_writer->CloseElement(true);
    m_writer->OpenElement("Execution", true);
    m_writer->WriteAttribute("ExecutionTime", Real("%e", elapsed));
    m_writer->CloseElement(true);
    // Closes the Method element opened in WriteStartRecord.
    m_writer->CloseElement(true);
    // Only the root is left open after an outermost call.
    if (m_writer->GetDepth() == 1) m_writer->FireTraceEvent();
    return S_OK;
}

void CMethodTrace::WriteParameter(const CTraceParameter& parameter) {
    // Every parameter gets Name and Direction; the rest depends on whether it holds a SAFEARRAY or
    // a single VARIANT.
    m_writer->WriteAttribute("Name", parameter.GetName());
    m_writer->WriteAttribute("Direction", DirectionName(parameter.GetDirection()));
    if (parameter.IsArray())
        WriteArrayParameter(parameter.GetArray());
    else
        WriteValue(parameter.GetValue());
}

void CMethodTrace::WriteArrayParameter(SAFEARRAY* array) {
    // A null array is written as zero dimensions, with no sizes and no type.
    if (!array) {
        m_writer->WriteAttribute("NumDims", "0");
        return;
    }
    const UINT dimensions = ::SafeArrayGetDim(array);
    m_writer->WriteAttribute("NumDims", std::to_string(dimensions));
    std::string sizes;
    // Sizes are read from rgsabound in storage order and joined by commas, e.g. "3,4" for a
    // two-dimensional array.
    for (UINT i = 0; i < dimensions; ++i) {
        if (i) sizes += ',';
        sizes += std::to_string(static_cast<long>(array->rgsabound[i].cElements));
    }
    m_writer->WriteAttribute("DimSizes", sizes);
    VARTYPE type = VT_EMPTY;
    // Without a readable element type, the record ends after the sizes.
    if (FAILED(::SafeArrayGetVartype(array, &type))) return;
    m_writer->WriteAttribute("DataType", DataTypeName(type, true));
    // Elements are listed only for one-dimensional arrays, and only when the writer has array
    // tracing on.
    if (dimensions != 1 || !m_writer->IsTraceArray()) return;
    // An element is copied into the value part of a VARIANT, which holds no more than a 64-bit
    // scalar, a string or an interface pointer; wider elements (records, decimals) cannot be read
    // there without overrunning it, so the caller's array shows no elements then.
    if (type != VT_VARIANT && ((array->fFeatures & FADF_RECORD) || ::SafeArrayGetElemsize(array) > sizeof(LONGLONG)))
        return;
    const long count = static_cast<long>(array->rgsabound[0].cElements);
    // At most GetTraceArraySizeMax elements are written: with a maximum of 3, a 1000-element array
    // shows elements 0 to 2.
    for (long index = 0; index < count && index < m_writer->GetTraceArraySizeMax(); ++index) {
        atl::CComVariant element;
        HRESULT hr;
        // A VARIANT element is copied whole. Any other element is copied into the value part, with
        // the type set first so that the VARIANT describes what the copy placed there.
        if (type == VT_VARIANT) {
            hr = ::SafeArrayGetElement(array, &index, static_cast<VARIANT*>(&element));
        } else {
            V_VT(&element) = type;
            hr = ::SafeArrayGetElement(array, &index, &V_UNION(&element, llVal));
            // On failure the type goes back to VT_EMPTY, so the VARIANT claims no content that was
            // never copied.
            if (FAILED(hr)) V_VT(&element) = VT_EMPTY;
        }
        // The first element that cannot be read ends the list; no later element is tried.
        if (FAILED(hr)) break;
        m_writer->OpenElement("Element", true);
        WriteValue(element);
        m_writer->CloseElement(true);
    }
}

void CMethodTrace::WriteValue(const VARIANT& value) {
    // Text goes to the file from its UTF-16 form: the ANSI code page may not hold every character.
    const BSTR* text = StringOf(value);
    // A null BSTR gives length 0 from SysStringLen and is written as an empty string; passing the
    // stored length keeps any embedded nulls.
    if (text)
        m_writer->WriteAttribute("Value", std::wstring_view(*text ? *text : L"", ::SysStringLen(*text)));
    else
        m_writer->WriteAttribute("Value", ValueText(value));
    m_writer->WriteAttribute("DataType", DataTypeName(V_VT(&value), false));
}

std::string CMethodTrace::ValueText(const VARIANT& value) {
    const VARTYPE type = V_VT(&value);
    const bool byReference = (type & VT_BYREF) != 0;
    // A by-reference VARIANT is read through its pointer, and a direct one from the union itself,
    // so both forms share the switch below.
    const void* data = byReference ? V_BYREF(&value) : &V_UNION(&value, llVal);
    switch (type & ~VT_BYREF) {
        // An empty or null marker behind a reference cannot be described, so it reads "(unknown)".
        case VT_EMPTY: return byReference ? "(unknown)" : "(empty)";
        case VT_NULL: return byReference ? "(unknown)" : "(null)";
        case VT_I2: return std::to_string(*static_cast<const SHORT*>(data));
        case VT_I4:
        case VT_INT:
        case VT_UI4: return std::to_string(*static_cast<const LONG*>(data));
        case VT_I1:
        case VT_UI1: return std::to_string(*static_cast<const BYTE*>(data));
        case VT_UI2: return std::to_string(*static_cast<const USHORT*>(data));
        case VT_I8: return std::to_string(*static_cast<const LONGLONG*>(data));
        case VT_UI8: return std::to_string(*static_cast<const ULONGLONG*>(data));
        // Floats are widened to double and printed with up to 15 significant digits, e.g. 0.1f
        // prints as 0.100000001490116.
        case VT_R4: return Real("%.15g", *static_cast<const FLOAT*>(data));
        case VT_R8: return Real("%.15g", *static_cast<const DOUBLE*>(data));
        // Any non-zero VARIANT_BOOL reads "true", not only VARIANT_TRUE.
        case VT_BOOL: return *static_cast<const VARIANT_BOOL*>(data) ? "true" : "false";
        // Interfaces, nested VARIANTs and unlisted types get a placeholder rather than a value.
        case VT_DISPATCH:
        case VT_UNKNOWN: return "(interface)";
        case VT_VARIANT: return "(variant)";
        default: return "(unknown)";
    }
}

std::string CMethodTrace::DataTypeName(VARTYPE type, bool arrayForm) {
    const char* name;
    // The by-reference flag is ignored, so VT_I4|VT_BYREF is "Int32", and VT_INT shares that name.
    // An unlisted type returns "(unknown)" without "[]", even in array form.
    switch (type & ~VT_BYREF) {
        case VT_I2: name = "Int16"; break;
        case VT_I4:
        case VT_INT: name = "Int32"; break;
        case VT_R4: name = "Single"; break;
        case VT_R8: name = "Double"; break;
        case VT_BSTR: name = "String"; break;
        case VT_DISPATCH: name = "IDispatch"; break;
        case VT_BOOL: name = "Boolean"; break;
        case VT_VARIANT: name = "VARIANT"; break;
        case VT_UNKNOWN: name = "IUnknown"; break;
        case VT_I1: name = "Char"; break;
        case VT_UI1: name = "Byte"; break;
        case VT_UI2: name = "UInt16"; break;
        case VT_UI4: name = "UInt32"; break;
        case VT_I8: name = "Int64"; break;
        case VT_UI8: name = "UInt64"; break;
        default: return "(unknown)";
    }
    return arrayForm ? std::string(name) + "[]" : std::string(name);
}
