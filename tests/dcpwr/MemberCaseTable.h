#pragma once
// What the member tables of the DC power interfaces share: one case (the member called on a channel
// or on the driver, the instrument's scripted replies, and the result, messages, out value and
// error text it must give), its check against a scripted driver, the calls that read out values,
// and the texts of the driver's messages.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>
#include "DcPwrTestDriver.h"

namespace dcpwrtest {

inline constexpr HRESULT InvalidValue = static_cast<HRESULT>(0x80047010L);
inline constexpr HRESULT MethodNotSupported = static_cast<HRESULT>(0x80047011L);
inline constexpr HRESULT PropertyNotSupported = static_cast<HRESULT>(0x80047012L);
inline constexpr HRESULT NullPointer = static_cast<HRESULT>(0x80047058L);
inline constexpr HRESULT UnexpectedResponse = static_cast<HRESULT>(0x80047059L);

// An out value as the table writes it.
inline std::string Text(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}
inline std::string Text(long value) { return std::to_string(value); }

template <class Interface>
using MemberCall = std::function<HRESULT(Interface&, std::string& out)>;

// A getter's out-value as text. It starts at 7, not what a cleared value holds, so a member that
// leaves it is seen.
template <class Interface, class Value, class Getter>
MemberCall<Interface> GetValue(Getter getter) {
    return [getter](Interface& object, std::string& out) {
        Value value = static_cast<Value>(7);
        const HRESULT hr = std::invoke(getter, object, &value);
        if constexpr (std::is_same_v<Value, double>)
            out = Text(value);
        else
            out = Text(static_cast<long>(value));
        return hr;
    };
}

// A member without an out-value.
template <class Interface, class Action>
MemberCall<Interface> DoAction(Action action) {
    return [action](Interface& object, std::string&) { return action(object); };
}

// A member called on its object (a channel by index, or the driver set up for a model and mode),
// the instrument's scripted replies, and the result, messages, out value and error text it must
// give.
template <class Interface, class Target>
struct CallCase {
    const char* name;
    Target target;
    std::vector<std::string> replies;
    MemberCall<Interface> call;
    HRESULT result;
    std::vector<std::string> sent;
    std::string out;
    std::string error;
};

struct DriverSetup {
    const char* model;
    Mode mode;
};

// A member of a channel interface, on the channel of that index of a "VTX20-A4".
template <class Interface>
using MemberCase = CallCase<Interface, std::size_t>;
// A member of an interface the driver object serves, against the scripted instrument or in
// simulation.
template <class Interface>
using DriverMemberCase = CallCase<Interface, DriverSetup>;

template <class Interface, class Target>
void PrintTo(const CallCase<Interface, Target>& c, std::ostream* os) {
    *os << c.name;
}

// Runs the case's call on an object of a fresh driver; the command stacks must be empty
// afterwards, whatever happened.
template <class Case, class Interface>
void CheckCall(const Case& c, DcPwrDriver& driver, const atl::CComPtr<Interface>& object) {
    ASSERT_TRUE(object);
    for (const std::string& reply : c.replies) driver.Reply(reply);
    std::string out;
    EXPECT_EQ(c.result, c.call(*object, out));
    EXPECT_EQ(c.sent, driver.Sent());
    EXPECT_EQ(c.out, out);
    EXPECT_EQ(c.error, TakeErrorDescription());
    EXPECT_TRUE(driver.StacksEmpty());
}

template <class Interface>
void CheckMemberCase(const MemberCase<Interface>& c) {
    DcPwrDriver driver;
    CheckCall(c, driver, driver.Channel<Interface>(c.target));
}

template <class Interface>
void CheckMemberCase(const DriverMemberCase<Interface>& c) {
    DcPwrDriver driver(c.target.model, c.target.mode);
    CheckCall(c, driver, driver.Query<Interface>());
}

// The elements of a new one-dimensional array of Element, comma-separated, or what else the array
// is; the array is destroyed.
template <class Element>
std::string TakeArrayText(SAFEARRAY* array) {
    if (!array) return "(null)";
    constexpr VARTYPE expected = std::is_same_v<Element, double> ? VT_R8 : VT_I4;
    VARTYPE type = VT_EMPTY;
    LONG lower = -1, upper = -1;
    ::SafeArrayGetVartype(array, &type);
    ::SafeArrayGetLBound(array, 1, &lower);
    ::SafeArrayGetUBound(array, 1, &upper);
    std::string text;
    if (::SafeArrayGetDim(array) != 1 || type != expected || lower != 0) {
        text = "(not a vector of the type from 0)";
    } else {
        for (LONG i = 0; i <= upper; ++i) {
            Element value{};
            ::SafeArrayGetElement(array, &i, &value);
            if (i > 0) text += ",";
            text += Text(value);
        }
    }
    ::SafeArrayDestroy(array);
    return text;
}

inline std::string InvalidValueText(const char* value, const char* method, const char* parameter) {
    return std::string("QuorvelStrovi: Invalid value '") + value + "' for method '" + method + "', parameter '" +
           parameter + "'.";
}
inline std::string UnexpectedValueText(const char* value, const char* enumName) {
    return std::string("QuorvelStrovi: Unexpected response from the instrument.\r\nUnexpected value '") + value +
           "' for enum '" + enumName + "'.";
}
inline std::string NullPointerText(const char* method, const char* parameter) {
    return std::string("QuorvelStrovi: Null pointer passed for method '") + method + "', parameter '" + parameter +
           "'.";
}

}  // namespace dcpwrtest
