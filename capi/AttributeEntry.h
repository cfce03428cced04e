#pragma once
// One row of the C attribute table: the value type of an attribute and its getter and setter
// callbacks (a null setter: read-only).
#include <variant>
#include "capi/qvstrovi.h"

template <class Value>
struct AttributeCallbacks {
    using Getter = ViStatus (*)(ViSession vi, ViConstString selector, Value* value);
    using Setter = ViStatus (*)(ViSession vi, ViConstString selector, Value value);
    Getter getter;
    Setter setter;
};

struct StringAttributeCallbacks {
    using Getter = ViStatus (*)(ViSession vi, ViConstString selector, ViInt32 bufferSize, ViChar value[]);
    using Setter = ViStatus (*)(ViSession vi, ViConstString selector, ViConstString value);
    Getter getter;
    Setter setter;
};

// The value type codes of the table: 1 ViInt32, 3 ViReal64, 4 ViBoolean, 6 ViString (5, ViSession,
// has no attribute).
using AttributeAccess = std::variant<AttributeCallbacks<ViInt32>, AttributeCallbacks<ViReal64>,
                                     AttributeCallbacks<ViBoolean>, StringAttributeCallbacks>;

struct AttributeEntry {
    ViAttr id;
    AttributeAccess access;
};
