#pragma once
// What the member tables of the channel interfaces share: one case (the member called on which
// channel, the instrument's scripted replies, and the result, messages, out value and error text
// it must give), its check against a scripted driver, and the texts of the driver's messages.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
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

template <class Interface>
struct MemberCase {
    const char* name;
    std::size_t channel;
    std::vector<std::string> replies;
    MemberCall<Interface> call;
    HRESULT result;
    std::vector<std::string> sent;
    std::string out;
    std::string error;
};

template <class Interface>
void PrintTo(const MemberCase<Interface>& c, std::ostream* os) {
    *os << c.name;
}

// Runs the case on a fresh driver; the command stacks must be empty afterwards, whatever happened.
template <class Interface>
void CheckMemberCase(const MemberCase<Interface>& c) {
    DcPwrDriver driver;
    for (const std::string& reply : c.replies) driver.Reply(reply);
    auto channel = driver.Channel<Interface>(c.channel);
    ASSERT_TRUE(channel);
    std::string out;
    EXPECT_EQ(c.result, c.call(*channel, out));
    EXPECT_EQ(c.sent, driver.Sent());
    EXPECT_EQ(c.out, out);
    EXPECT_EQ(c.error, TakeErrorDescription());
    EXPECT_TRUE(driver.StacksEmpty());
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
