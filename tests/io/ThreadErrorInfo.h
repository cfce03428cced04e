#pragma once
// The calling thread's COM error information, taken for a test to look at.
#include <windows.h>
#include <string>

struct CThreadErrorInfo {
    bool present = false;
    std::string description;
    std::string source;
    GUID iid{};
};

// Takes the thread's error information; texts are narrowed as ASCII.
CThreadErrorInfo TakeThreadErrorInfo();
