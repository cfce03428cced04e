#pragma once
// Helpers shared by the core tests: a COM apartment for the test's thread, the thread's error
// information, and narrow text of BSTRs.
#include <windows.h>
#include <oaidl.h>
#include <string>

namespace coretest {

// Joins the multithreaded apartment for the scope and leaves no error information behind.
class ComApartment {
public:
    ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment();

private:
    HRESULT m_result;
};

// The description of the thread's error information, taking it; "" when there is none.
std::string TakeErrorDescription();

// The IID the thread's error information names, without taking it; GUID_NULL when there is none.
GUID PeekErrorInterface();

std::string Narrow(BSTR text);

}  // namespace coretest
