// qvstrovi.dll binds the C session library from its own folder, whoever loads it from wherever:
// here a copy of both DLLs in a folder of their own, loaded by a program that does not import
// either (a search by name would find the library beside the program instead).
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "qvstrovi.h"

namespace {

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = L"";
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

TEST(LibraryLoadingTest, SessionLibraryComesFromTheDriversFolder) {
    const std::wstring from = ProgramFolder();
    const std::wstring to = from + L"elsewhere\\";
    ::CreateDirectoryW(to.c_str(), nullptr);
    for (const wchar_t* name : {L"qvstrovi.dll", L"ivicsession.dll"}) {
        ASSERT_TRUE(::CopyFileW((from + name).c_str(), (to + name).c_str(), FALSE)) << ::GetLastError();
    }
    HMODULE driver = ::LoadLibraryW((to + L"qvstrovi.dll").c_str());
    ASSERT_NE(nullptr, driver);
    using GetInt32 = ViStatus(_VI_FUNC*)(ViSession, ViConstString, ViAttr, ViInt32*);
    const auto get = reinterpret_cast<GetInt32>(
        reinterpret_cast<void*>(::GetProcAddress(driver, "qvstrovi_GetAttributeViInt32")));
    ASSERT_NE(nullptr, get);
    ViInt32 value = 0;
    // The refusal is recorded through the session library, which loads it.
    EXPECT_EQ(IVI_ERROR_INVALID_ATTRIBUTE, get(0, nullptr, 999, &value));
    const HMODULE library = ::GetModuleHandleW(L"ivicsession.dll");
    ASSERT_NE(nullptr, library);
    wchar_t path[MAX_PATH] = L"";
    const DWORD length = ::GetModuleFileNameW(library, path, MAX_PATH);
    EXPECT_EQ(to + L"ivicsession.dll", std::wstring(path, length));
}

}  // namespace
