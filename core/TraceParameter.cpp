/*
 * Builds trace parameters from typed arguments. Inputs store their value in the owned VARIANT, and
 * scalar outputs store a VT_BYREF VARIANT pointing at the caller's variable. Arrays are kept as
 * raw SAFEARRAY pointers beside the VARIANT and flagged by m_isArray.
 */
#include "core/TraceParameter.h"
#include "ComException.h"

CTraceParameter::CTraceParameter(const char* name, Direction direction) : m_name(name), m_direction(direction) {}

CTraceParameter::CTraceParameter(const char* name, VARIANT_BOOL value) : CTraceParameter(name, In) {
    V_VT(&m_value) = VT_BOOL;
    V_BOOL(&m_value) = value;
}

CTraceParameter::CTraceParameter(const char* name, long value) : CTraceParameter(name, In) {
    V_VT(&m_value) = VT_I4;
    V_I4(&m_value) = value;
}

CTraceParameter::CTraceParameter(const char* name, LONGLONG value) : CTraceParameter(name, In) {
    V_VT(&m_value) = VT_I8;
    V_I8(&m_value) = value;
}

CTraceParameter::CTraceParameter(const char* name, double value) : CTraceParameter(name, In) {
    V_VT(&m_value) = VT_R8;
    V_R8(&m_value) = value;
}

CTraceParameter::CTraceParameter(const char* name, BSTR value) : CTraceParameter(name, In) {
    BSTR copy = nullptr;
    // A null BSTR stays null under VT_BSTR. Otherwise the copy keeps the full length, embedded
    // null characters included.
    if (value) {
        copy = ::SysAllocStringLen(value, ::SysStringLen(value));
        if (!copy) atl::ThrowHResult(E_OUTOFMEMORY);
    }
    V_VT(&m_value) = VT_BSTR;
    V_BSTR(&m_value) = copy;
}

CTraceParameter::CTraceParameter(const char* name, SAFEARRAY* array) : CTraceParameter(name, In) {
    // Only the pointer is kept, and the VARIANT stays empty for array parameters.
    m_array = array;
    m_isArray = true;
}

CTraceParameter::CTraceParameter(const char* name, VARTYPE type, void* value) : CTraceParameter(name, Out) {
    // Combining VT_BYREF with the element type lets the record read the caller's variable when the
    // call ends; for example, a long* becomes VT_BYREF | VT_I4.
    V_VT(&m_value) = VT_BYREF | type;
    V_BYREF(&m_value) = value;
}

CTraceParameter::CTraceParameter(const char* name, VARIANT_BOOL* value) : CTraceParameter(name, VT_BOOL, value) {}

CTraceParameter::CTraceParameter(const char* name, long* value) : CTraceParameter(name, VT_I4, value) {}

CTraceParameter::CTraceParameter(const char* name, LONGLONG* value) : CTraceParameter(name, VT_I8, value) {}

CTraceParameter::CTraceParameter(const char* name, double* value) : CTraceParameter(name, VT_R8, value) {}

CTraceParameter::CTraceParameter(const char* name, BSTR* value) : CTraceParameter(name, VT_BSTR, value) {}

CTraceParameter::CTraceParameter(const char* name, SAFEARRAY** array) : CTraceParameter(name, Out) {
    // Keeps both the array held now and the pointer to it, so GetArray later reads the array the
    // call stored. A null pointer gives a null array.
    m_array = array ? *array : nullptr;
    m_arrayOut = array;
    m_isArray = true;
}

// Recorded as VT_BYREF | VT_UNKNOWN, pointing at the caller's interface pointer.
CTraceParameter::CTraceParameter(const char* name, IUnknown** value) : CTraceParameter(name, VT_UNKNOWN, value) {}
