// Registration of qvstrovi.dll through regsvr32 and DllInstall: every key and value, per-user
// and machine-wide placement, and what unregistration keeps.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "ServerTestSupport.h"

namespace {

using servertest::DriverDllPath;
using servertest::KeyExists;
using servertest::ReadString;
using servertest::RunProgram;

// Text forms of the registered GUIDs. ExpectRegisteredUnder compares them with the registry
// ignoring case.
const std::wstring AppId = L"{5bcb6c29-6071-4d56-ba78-aee21ac57a18}";
const std::wstring DriverClsid = L"{daa30b84-1cca-43ab-bd23-77f54b8948ff}";
const std::wstring ChannelClsid = L"{a6525fc4-b75d-485c-9281-a459a13b201e}";
const std::wstring TypeLib = L"{cfb6d2d3-1558-488f-8610-2b3c2293e53b}";

// One expected string value. key is relative to the classes root, and the caller adds the prefix.
struct ExpectedValue {
    std::wstring key;
    const wchar_t* name;  // null: the default value
    std::wstring data;
};

// Builds two AppID values plus twelve values per class for the two classes, 26 entries in all. The
// module path is read once, so every InprocServer32 default value is compared with the DLL beside
// the test program.
std::vector<ExpectedValue> ExpectedRegistry() {
    const std::wstring module = DriverDllPath();
    std::vector<ExpectedValue> values = {
        {L"AppID\\" + AppId, nullptr, L"QuorvelStroviLib"},
        {L"AppID\\qvstrovi.dll", L"AppID", AppId},
    };
    struct ClassNames {
        std::wstring progId, independentProgId, description, clsid;
    };
    const ClassNames classes[] = {
        {L"QuorvelStrovi.QuorvelStrovi.1", L"QuorvelStrovi.QuorvelStrovi", L"QuorvelStrovi Class", DriverClsid},
        {L"QuorvelStrovi.OutputChannel.1", L"QuorvelStrovi.OutputChannel", L"QuorvelStroviOutputChannel Class",
         ChannelClsid},
    };
    for (const ClassNames& c : classes) {
        const std::wstring clsidKey = L"CLSID\\" + c.clsid;
        std::vector<ExpectedValue> classValues = {
            {c.progId, nullptr, c.description},
            {c.progId + L"\\CLSID", nullptr, c.clsid},
            {c.independentProgId, nullptr, c.description},
            {c.independentProgId + L"\\CLSID", nullptr, c.clsid},
            {c.independentProgId + L"\\CurVer", nullptr, c.progId},
            {clsidKey, nullptr, c.description},
            {clsidKey, L"AppID", AppId},
            {clsidKey + L"\\ProgID", nullptr, c.progId},
            {clsidKey + L"\\VersionIndependentProgID", nullptr, c.independentProgId},
            {clsidKey + L"\\InprocServer32", nullptr, module},
            {clsidKey + L"\\InprocServer32", L"ThreadingModel", L"Both"},
            {clsidKey + L"\\TypeLib", nullptr, TypeLib},
        };
        values.insert(values.end(), classValues.begin(), classValues.end());
    }
    return values;
}

// Keys that belong to the driver alone and go at unregistration.
std::vector<std::wstring> DriverKeys() {
    // Only whole subkeys are listed. The shared AppID and CLSID roots are left out because they
    // must survive, and the TypeLib key is checked separately.
    return {L"AppID\\" + AppId,
            L"AppID\\qvstrovi.dll",
            L"QuorvelStrovi.QuorvelStrovi.1",
            L"QuorvelStrovi.QuorvelStrovi",
            L"QuorvelStrovi.OutputChannel.1",
            L"QuorvelStrovi.OutputChannel",
            L"CLSID\\" + DriverClsid,
            L"CLSID\\" + ChannelClsid};
}

// Relative path of the classes under either HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER. The tests use
// the same prefix for both roots.
const std::wstring MachineClasses = L"Software\\Classes\\";

DWORD Regsvr32(const std::wstring& options) {
    // /s suppresses dialogs, so the exit code is the only result. The DLL path is quoted so that
    // spaces in the folder cannot split it.
    return RunProgram(L"regsvr32.exe /s " + options + L" \"" + DriverDllPath() + L"\"");
}

void ExpectRegisteredUnder(HKEY root, const std::wstring& prefix) {
    for (const ExpectedValue& v : ExpectedRegistry()) {
        auto data = ReadString(root, prefix + v.key, v.name);
        // ASSERT ends the loop at the first missing value. The key is converted char by char to a
        // narrow string for the message.
        ASSERT_TRUE(data.has_value()) << "missing " << std::string(v.key.begin(), v.key.end());
        // The final TRUE makes the ordinal comparison ignore case, so GUID text written in either
        // case still matches.
        EXPECT_EQ(CSTR_EQUAL, ::CompareStringOrdinal(data->c_str(), -1, v.data.c_str(), -1, TRUE))
            << std::string(v.key.begin(), v.key.end());
    }
}

void ExpectNoDriverKeysUnder(HKEY root, const std::wstring& prefix) {
    for (const std::wstring& key : DriverKeys())
        EXPECT_FALSE(KeyExists(root, prefix + key)) << std::string(key.begin(), key.end());
}

class RegistrationTest : public ::testing::Test {
protected:
    // Both machine-wide and per-user unregistration run after every test, whatever the outcome, so
    // no registration carries into the next test. Their exit codes are ignored.
    void TearDown() override {
        Regsvr32(L"/u");
        Regsvr32(L"/u /n /i:user");
    }
};

TEST_F(RegistrationTest, RegisterWritesEveryKeyAndUnregisterKeepsOnlyTheSharedRoots) {
    ASSERT_EQ(0u, Regsvr32(L""));
    ExpectRegisteredUnder(HKEY_LOCAL_MACHINE, MachineClasses);
    // The type library registration is checked through the merged HKEY_CLASSES_ROOT view, under
    // version 1.0.
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"TypeLib\\" + TypeLib + L"\\1.0"));

    ASSERT_EQ(0u, Regsvr32(L"/u"));
    // After unregistration the shared roots must still exist, while the driver's own keys and its
    // TypeLib entry must be gone.
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"AppID"));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"CLSID"));
    ExpectNoDriverKeysUnder(HKEY_CLASSES_ROOT, L"");
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"TypeLib\\" + TypeLib));
}

TEST_F(RegistrationTest, ReRegistrationReplacesStaleClassKeys) {
    ASSERT_EQ(0u, Regsvr32(L""));
    HKEY stale = nullptr;
    // Adds an extra subkey under the driver's CLSID key. Registering again must remove it and
    // still write every expected value.
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                                               (MachineClasses + L"CLSID\\" + DriverClsid + L"\\Stale").c_str(), 0,
                                               nullptr, 0, KEY_WRITE, nullptr, &stale, nullptr));
    ::RegCloseKey(stale);
    ASSERT_EQ(0u, Regsvr32(L""));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, MachineClasses + L"CLSID\\" + DriverClsid + L"\\Stale"));
    ExpectRegisteredUnder(HKEY_LOCAL_MACHINE, MachineClasses);
}

// The /i: text reaches DllInstall. Per-user placement is chosen only for the word user in any
// case, so "users" or a quoted "user " with a trailing space registers machine-wide.
TEST_F(RegistrationTest, InstallCommandLineSelectsPerUserOnlyForTheWholeWordUser) {
    const struct {
        const wchar_t* options;
        bool perUser;
    } cases[] = {
        {L"/n /i:USER", true},
        {L"/n /i:user", true},
        {L"/n /i:users", false},
        {L"/n /i:\"user \"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.options, c.options + wcslen(c.options)));
        ASSERT_EQ(0u, Regsvr32(c.options));
        // Whichever root is written, the other root must not receive any driver key.
        HKEY written = c.perUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
        HKEY untouched = c.perUser ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
        ExpectRegisteredUnder(written, MachineClasses);
        ExpectNoDriverKeysUnder(untouched, MachineClasses);

        // Unregistration uses the same options, so it must remove the keys from the root that
        // registration wrote.
        ASSERT_EQ(0u, Regsvr32(std::wstring(L"/u ") + c.options));
        ExpectNoDriverKeysUnder(written, MachineClasses);
    }
}

TEST_F(RegistrationTest, InstallWithoutCommandLineRegistersMachineWide) {
    using InstallFunction = HRESULT(STDAPICALLTYPE*)(BOOL, LPCWSTR);
    // Calls DllInstall directly so that the command line can be null.
    servertest::LoadedDriver driver;
    auto install = driver.Export<InstallFunction>("DllInstall");
    ASSERT_NE(nullptr, install);
    // With a null command line the keys must land machine-wide and nothing per-user, as the checks
    // that follow require.
    ASSERT_EQ(S_OK, install(TRUE, nullptr));
    ExpectRegisteredUnder(HKEY_LOCAL_MACHINE, MachineClasses);
    ExpectNoDriverKeysUnder(HKEY_CURRENT_USER, MachineClasses);
    ASSERT_EQ(S_OK, install(FALSE, nullptr));
    ExpectNoDriverKeysUnder(HKEY_LOCAL_MACHINE, MachineClasses);
}

}  // namespace
