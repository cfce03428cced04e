/*
 * Checks the registry script interpreter against the live registry: each test applies a script
 * through ApplyRegistryScript and then reads keys and values back with direct Win32 calls. The
 * fixture deletes the test key tree, machine-wide and below the user's classes, both before and
 * after every test, so no test sees another's leftovers. Register and Unregister differ only in
 * the direction flag they pass. CreateKey and SetString plant content the script does not name,
 * and KeyExists and ReadString check what a run wrote, kept or deleted.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include "RegistryScript.h"

namespace {

using atl::RegistryReplacement;

// Every script here writes only below this key (machine-wide or per user).
constexpr const wchar_t* TestKey = L"QvScriptTest";
// Per-user mode puts the script's HKCR keys below this path of HKEY_CURRENT_USER, as the per-user
// test checks.
constexpr const wchar_t* UserClasses = L"Software\\Classes";

// Joins with one backslash, e.g. UserPath(L"QvScriptTest\\Sub") gives
// L"Software\\Classes\\QvScriptTest\\Sub".
std::wstring UserPath(std::wstring_view path) { return std::wstring(UserClasses) + L"\\" + std::wstring(path); }

// Opens for reading only and closes at once; any open failure, not just a missing key, reads as
// false.
bool KeyExists(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
}

// The REG_SZ value (the default value when name is null), or nothing when it is missing.
std::optional<std::wstring> ReadString(HKEY root, const std::wstring& path, const wchar_t* name = nullptr) {
    // The first call passes no buffer and only learns the size in bytes, terminator included;
    // RRF_RT_REG_SZ makes a value of another type read as missing.
    DWORD bytes = 0;
    if (::RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    // The byte count becomes a count of wide characters, e.g. 8 bytes for "Top" plus its
    // terminator gives 4.
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    // The second call stores the bytes actually written; trimming the trailing nulls lets results
    // compare equal to plain strings, so those 4 characters end as "Top".
    text.resize(bytes / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

// A failing ASSERT here returns only from this helper, and the calling test then goes on.
void CreateKey(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS)
        << path;
    ::RegCloseKey(key);
}

// The size passed counts the terminating null as well, as REG_SZ data carries it.
void SetString(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& data) {
    ASSERT_EQ(::RegSetKeyValueW(root, path.c_str(), name, REG_SZ, data.c_str(),
                                static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS)
        << path;
}

class RegistryScriptTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveTestKeys(); }
    void TearDown() override { RemoveTestKeys(); }

    // Results are ignored because the keys are usually absent; RegDeleteTreeW takes a key with all
    // its subkeys and values.
    static void RemoveTestKeys() {
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, TestKey);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, UserPath(TestKey).c_str());
    }

    // Defaults give no replacements and machine-wide mode; Unregister below differs only in
    // passing false for the direction.
    static HRESULT Register(std::wstring_view script, std::span<const RegistryReplacement> replacements = {},
                            bool perUser = false) {
        return atl::ApplyRegistryScript(script, true, replacements, perUser);
    }
    static HRESULT Unregister(std::wstring_view script, std::span<const RegistryReplacement> replacements = {},
                              bool perUser = false) {
        return atl::ApplyRegistryScript(script, false, replacements, perUser);
    }
};

TEST_F(RegistryScriptTest, RegistrationWritesKeysDefaultValuesAndNamedValues) {
    // Covers a braced GUID as a key name, a value name with a dot, a key without data, and a
    // second root block spelled in full and in lower case.
    const wchar_t* script = LR"(
HKCR
{
    QvScriptTest = s 'Top'
    {
        Plain
        {daa30b84-1cca-43ab-bd23-77f54b8948ff} = s 'Guid key'
        {
            Inner=s 'inner'
            val Named = s 'named'
        }
        val Top.Value = s 'top value'
    }
}
hkey_classes_root { noremove QvScriptTest { Second } }
)";
    // The second run meets keys the first one made and must still succeed.
    ASSERT_EQ(Register(script), S_OK);
    // Registering again over existing keys is what a repeated registration does.
    ASSERT_EQ(Register(script), S_OK);

    const std::wstring guidKey = L"QvScriptTest\\{daa30b84-1cca-43ab-bd23-77f54b8948ff}";
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, TestKey), L"Top");
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, TestKey, L"Top.Value"), L"top value");
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"QvScriptTest\\Plain"));
    // Plain has no "= s" part, so it gets no default value.
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, L"QvScriptTest\\Plain"), std::nullopt);
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, guidKey), L"Guid key");
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, guidKey, L"Named"), L"named");
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, guidKey + L"\\Inner"), L"inner");
    // The second root block adds to the same QvScriptTest key instead of replacing it.
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"QvScriptTest\\Second"));
}

// mark is the keyword put before the key name, empty for none; staleRemains says whether planted
// content should survive.
struct MarkCase {
    const wchar_t* mark;
    bool staleRemains;
};

// Stale content of an existing key goes only when the key is marked ForceRemove.
TEST_F(RegistryScriptTest, OnlyForceRemoveClearsAnExistingKeyBeforeWriting) {
    const MarkCase cases[] = {{L"ForceRemove", false}, {L"", true}, {L"NoRemove", true}};
    for (const MarkCase& c : cases) {
        // The stale subkey and value are planted again on each pass, because each pass ends with
        // RemoveTestKeys.
        CreateKey(HKEY_CLASSES_ROOT, L"QvScriptTest\\Target\\Stale\\Deep");
        SetString(HKEY_CLASSES_ROOT, L"QvScriptTest\\Target", L"StaleValue", L"old");
        // Whatever the mark, the new default value and the Fresh child must be written; only what
        // happens to old content differs.
        const std::wstring script =
            std::wstring(L"HKCR { NoRemove QvScriptTest { ") + c.mark + L" Target = s 'new' { Fresh } } }";

        ASSERT_EQ(Register(script), S_OK) << c.mark;
        EXPECT_EQ(KeyExists(HKEY_CLASSES_ROOT, L"QvScriptTest\\Target\\Stale"), c.staleRemains) << c.mark;
        EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, L"QvScriptTest\\Target", L"StaleValue").has_value(), c.staleRemains)
            << c.mark;
        EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, L"QvScriptTest\\Target"), L"new") << c.mark;
        EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"QvScriptTest\\Target\\Fresh")) << c.mark;
        RemoveTestKeys();
    }
}

TEST_F(RegistryScriptTest, UnregistrationKeepsNoRemoveKeysAndDeletesTheRest) {
    const wchar_t* script = LR"(
HKCR
{
    NoRemove QvScriptTest
    {
        val Named = s 'named'
        Removed = s 'r' { Deep { Deeper } }
        ForceRemove Forced { Child }
        NoRemove Kept
        {
            val KeptValue = s 'k'
            Inner
        }
    }
}
)";
    ASSERT_EQ(Register(script), S_OK);
    // Content the script does not name: below a deleted key it goes, elsewhere it stays.
    CreateKey(HKEY_CLASSES_ROOT, L"QvScriptTest\\Removed\\Deep\\Foreign");
    CreateKey(HKEY_CLASSES_ROOT, L"QvScriptTest\\Kept\\ForeignChild");
    CreateKey(HKEY_CLASSES_ROOT, L"QvScriptTest\\Unrelated");
    SetString(HKEY_CLASSES_ROOT, TestKey, L"Foreign", L"f");

    // On unregistration a NoRemove key survives, but the values and children the script names
    // below it are still removed.
    ASSERT_EQ(Unregister(script), S_OK);
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, TestKey));
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, TestKey, L"Named"), std::nullopt);
    // The Foreign value sits on a kept key and is not named by the script, so it stays.
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, TestKey, L"Foreign"), L"f");
    // Removed goes together with the Foreign subkey planted below it, since a deleted key takes
    // its whole tree.
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"QvScriptTest\\Removed"));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"QvScriptTest\\Forced"));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"QvScriptTest\\Kept"));
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, L"QvScriptTest\\Kept", L"KeptValue"), std::nullopt);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"QvScriptTest\\Kept\\Inner"));
    // ForeignChild survives because its parent is NoRemove and the script does not name it.
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"QvScriptTest\\Kept\\ForeignChild"));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"QvScriptTest\\Unrelated"));

    // What is already gone is no error, down to a missing NoRemove key.
    EXPECT_EQ(Unregister(script), S_OK);
    RemoveTestKeys();
    // With nothing left, unregistration still succeeds and does not recreate the NoRemove key.
    EXPECT_EQ(Unregister(script), S_OK);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, TestKey));
}

struct ReplacementCase {
    const wchar_t* data;
    const wchar_t* expected;
};

TEST_F(RegistryScriptTest, ReplacesVariablesInDataOnce) {
    // Names carry no percent signs; B's replacement holds a variable reference of its own, and
    // EMPTY maps to an empty string.
    const RegistryReplacement replacements[] = {
        {L"MODULE", L"C:\\it's 100%\\x.dll"}, {L"A", L"a"}, {L"B", L"%A%"}, {L"EMPTY", L""}};
    const ReplacementCase cases[] = {
        {L"%MODULE%", L"C:\\it's 100%\\x.dll"},  // quote and % of the replacement stay as they are
        {L"100%%", L"100%"},
        {L"%%A%%", L"%A%"},
        {L"%A%%A%", L"aa"},
        {L"pre %A% post", L"pre a post"},
        {L"%B%", L"%A%"},  // replaced text is not scanned again
        {L"%EMPTY%", L""},
    };
    // Every pass overwrites the same default value, so no cleanup is needed between passes.
    for (const ReplacementCase& c : cases) {
        const std::wstring script = std::wstring(L"HKCR { QvScriptTest = s '") + c.data + L"' }";
        ASSERT_EQ(Register(script, replacements), S_OK) << c.data;
        EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, TestKey), c.expected) << c.data;
    }
}

TEST_F(RegistryScriptTest, ReplacesVariablesInNames) {
    const RegistryReplacement replacements[] = {
        {L"APPID", L"{5bcb6c29-6071-4d56-ba78-aee21ac57a18}"}, {L"NAME", L"Named"}};
    // Variables work in an unquoted key name, in a value name and inside a quoted name, where a
    // doubled percent again gives one.
    ASSERT_EQ(Register(L"HKCR { QvScriptTest { %APPID% { val %NAME% = s 'v' } '%NAME% 100%%' } }", replacements),
              S_OK);
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, L"QvScriptTest\\{5bcb6c29-6071-4d56-ba78-aee21ac57a18}", L"Named"), L"v");
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"QvScriptTest\\Named 100%"));
}

TEST_F(RegistryScriptTest, QuotedNamesKeepSpacesQuotesAndKeywords) {
    // Inside quotes a doubled quote is one quote, so '''' is a single quote; quoted keywords such
    // as 'NoRemove' and 'val' are plain names.
    ASSERT_EQ(Register(LR"(HKCR { QvScriptTest {
        'Name With Spaces' = s 'It''s' { val 'Value Name' = s '''' val Empty = s '' }
        'NoRemove'
        'val' = s 'v'
    } })"),
              S_OK);
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, L"QvScriptTest\\Name With Spaces"), L"It's");
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, L"QvScriptTest\\Name With Spaces", L"Value Name"), L"'");
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, L"QvScriptTest\\Name With Spaces", L"Empty"), L"");
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"QvScriptTest\\NoRemove"));
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, L"QvScriptTest\\val"), L"v");
}

TEST_F(RegistryScriptTest, PerUserModeWritesBelowTheUsersClasses) {
    const wchar_t* script = L"HKCR { QvScriptTest = s 'user' { Sub } }";
    ASSERT_EQ(Register(script, {}, true), S_OK);
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, UserPath(TestKey)), L"user");
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, UserPath(L"QvScriptTest\\Sub")));
    // Per-user mode leaves the machine-wide classes path untouched.
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Classes\\QvScriptTest"));

    // Machine-wide unregistration leaves the user's keys alone.
    ASSERT_EQ(Unregister(script), S_OK);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, UserPath(TestKey)));
    ASSERT_EQ(Unregister(script, {}, true), S_OK);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, UserPath(TestKey)));
}

struct FaultyScriptCase {
    const char* fault;
    const wchar_t* script;
    HRESULT expected;
};

// The faulty part comes after valid entries: nothing may be written or deleted before it is found.
TEST_F(RegistryScriptTest, FaultyScriptsTouchNothing) {
    // MODULE is defined, so in the unknown-variable case only NOPE is unknown; that case gives
    // E_INVALIDARG and every other case gives E_FAIL.
    const RegistryReplacement replacements[] = {{L"MODULE", L"x.dll"}};
    const FaultyScriptCase cases[] = {
        {"block not closed", L"HKCR { QvScriptTest { Sub }", E_FAIL},
        {"extra closing brace", L"HKCR { QvScriptTest } }", E_FAIL},
        {"value type other than s", L"HKCR { QvScriptTest { val V = d '1' } }", E_FAIL},
        {"unknown variable", L"HKCR { QvScriptTest = s '%MODULE%' Other = s '%NOPE%' }", E_INVALIDARG},
        {"variable not closed", L"HKCR { QvScriptTest = s '%MODULE' }", E_FAIL},
        {"other root", L"HKCR { QvScriptTest } HKLM { Software }", E_FAIL},
        {"quote not closed", L"HKCR { QvScriptTest = s 'x }", E_FAIL},
        {"data missing", L"HKCR { QvScriptTest = s }", E_FAIL},
        {"named value without data", L"HKCR { QvScriptTest { val V } }", E_FAIL},
        {"empty key name", L"HKCR { QvScriptTest { '' } }", E_FAIL},
        {"root without block", L"HKCR QvScriptTest", E_FAIL},
        {"name expected", L"HKCR { QvScriptTest = s 'x' = s 'y' }", E_FAIL},
    };
    for (const FaultyScriptCase& c : cases) {
        // Registration must fail with the expected code before it creates even the first key.
        EXPECT_EQ(Register(c.script, replacements), c.expected) << c.fault;
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, TestKey)) << c.fault;

        // Sub is planted first, so a deletion made before the fault was found would show.
        CreateKey(HKEY_CLASSES_ROOT, L"QvScriptTest\\Sub");
        // Unregistration of the same faulty script must fail the same way and leave Sub in place.
        EXPECT_EQ(Unregister(c.script, replacements), c.expected) << c.fault;
        EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"QvScriptTest\\Sub")) << c.fault;
        RemoveTestKeys();
    }
}

// A key name longer than the registry allows fails in the registry itself.
TEST_F(RegistryScriptTest, RegistryFailureStopsTheRunAndIsReturned) {
    const std::wstring script =
        L"HKCR { QvScriptTest { Before " + std::wstring(300, L'k') + L" After } }";
    const HRESULT hr = Register(script);
    EXPECT_TRUE(FAILED(hr));
    // The code must be a Win32 error turned into an HRESULT, not one of the script errors above.
    EXPECT_EQ(HRESULT_FACILITY(hr), FACILITY_WIN32);
    // Keys written before the failure stay; the run is not rolled back and never reaches After.
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"QvScriptTest\\Before"));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"QvScriptTest\\After"));
}

// The test program holds no registry scripts.
TEST_F(RegistryScriptTest, MissingScriptResourceGivesTheLookupError) {
    // A null module name gives the handle of the test executable itself.
    const HMODULE program = ::GetModuleHandleW(nullptr);
    ASSERT_EQ(::FindResourceW(program, MAKEINTRESOURCEW(101), L"REGISTRY"), nullptr);
    // GetLastError is read right after the failed lookup; applying the resource must return this
    // very code.
    const HRESULT lookupError = HRESULT_FROM_WIN32(::GetLastError());
    ASSERT_TRUE(FAILED(lookupError));
    EXPECT_EQ(atl::ApplyRegistryScriptResource(program, 101, true, {}, false), lookupError);
}

}  // namespace
