#pragma once
// One parameter of a traced COM call, owned by the call's method trace. An input carries its
// value (a BSTR is copied); an output points at the caller's variable, so that the end of the
// record shows what the call returned.
#include <windows.h>
#include <oaidl.h>
#include <string>
#include "ComVariant.h"

class CTraceParameter {
public:
    enum Direction : long { In = 0, Out = 1, InOut = 2 };

    // Inputs. A BSTR copy that cannot be made raises E_OUTOFMEMORY.
    CTraceParameter(const char* name, VARIANT_BOOL value);
    CTraceParameter(const char* name, long value);
    CTraceParameter(const char* name, LONGLONG value);
    CTraceParameter(const char* name, double value);
    CTraceParameter(const char* name, BSTR value);
    CTraceParameter(const char* name, SAFEARRAY* array);
    // Outputs.
    CTraceParameter(const char* name, VARIANT_BOOL* value);
    CTraceParameter(const char* name, long* value);
    CTraceParameter(const char* name, LONGLONG* value);
    CTraceParameter(const char* name, double* value);
    CTraceParameter(const char* name, BSTR* value);
    CTraceParameter(const char* name, SAFEARRAY** array);
    CTraceParameter(const char* name, IUnknown** value);
    CTraceParameter(const CTraceParameter&) = delete;
    CTraceParameter& operator=(const CTraceParameter&) = delete;

    const std::string& GetName() const noexcept { return m_name; }
    Direction GetDirection() const noexcept { return m_direction; }
    const VARIANT& GetValue() const noexcept { return m_value; }
    // Whether the parameter is an array; its array is the one the caller's variable holds now for
    // an output, the one given for an input (either may be null).
    bool IsArray() const noexcept { return m_isArray; }
    SAFEARRAY* GetArray() const noexcept { return m_arrayOut ? *m_arrayOut : m_array; }

private:
    CTraceParameter(const char* name, Direction direction);
    // An output that the record reads through its pointer when the call ends.
    CTraceParameter(const char* name, VARTYPE type, void* value);

    std::string m_name;
    atl::CComVariant m_value;
    SAFEARRAY* m_array = nullptr;
    SAFEARRAY** m_arrayOut = nullptr;
    bool m_isArray = false;
    Direction m_direction;
};
