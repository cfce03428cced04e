// visacomsim.dll as a registered COM server: class ids, ProgIDs, threading model, type library,
// creation by ProgID, the creation-failure controls and the FormattedIO488 component.
#include "VisaComTestSupport.h"
#include <oleauto.h>
#include <algorithm>
#include <iterator>
#include "ComBSTR.h"

namespace visacomtest {
namespace {

using ServerTest = VisaComTest;

// Ties a class id to its ProgID, to the name used in its "Create <name>" log line and to the
// interface requested when creating it.
struct ClassCase {
    const CLSID* clsid;
    const wchar_t* progId;  // version-independent; the registered ProgID adds ".1"
    const wchar_t* logName;
    const IID* iid;
};

// The three creatable classes; every test below runs over all of them.
const ClassCase Classes[] = {
    {&CLSID_GlobalResourceManager, L"VisaComSim.GlobalResourceManager", L"GlobalResourceManager", &IID_IResourceManager},
    {&CLSID_ResourceManager, L"VisaComSim.ResourceManager", L"ResourceManager", &IID_IResourceManager},
    {&CLSID_FormattedIO488, L"VisaComSim.FormattedIO488", L"FormattedIO488", &IID_IFormattedIO488},
};

// Reads a REG_SZ value under HKEY_CLASSES_ROOT, where a null name reads the key's default value.
// On any failure it returns "<missing>", so the comparison fails with readable text.
std::wstring RegistryText(const std::wstring& key, const wchar_t* name) {
    wchar_t value[MAX_PATH] = L"";
    // RegGetValueW takes the buffer size in bytes, not characters.
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return value;
}

// Formats a GUID in its braced text form; the 64-character buffer is larger than that form needs.
std::wstring GuidText(REFGUID guid) {
    wchar_t text[64];
    ::StringFromGUID2(guid, text, 64);
    return text;
}

TEST_F(ServerTest, ClassesAreRegisteredWithProgIdsAndThreadingModelBoth) {
    for (const ClassCase& c : Classes) {
        SCOPED_TRACE(c.progId);
        CLSID found = GUID_NULL;
        EXPECT_EQ(S_OK, ::CLSIDFromProgID(c.progId, &found));
        EXPECT_TRUE(IsEqualCLSID(*c.clsid, found));
        LPOLESTR progId = nullptr;
        ASSERT_EQ(S_OK, ::ProgIDFromCLSID(*c.clsid, &progId));
        // The registered ProgID is the versioned one, with ".1" appended. The string returned is
        // freed with CoTaskMemFree, as ProgIDFromCLSID requires.
        EXPECT_EQ(std::wstring(c.progId) + L".1", progId);
        ::CoTaskMemFree(progId);
        const std::wstring classKey = L"CLSID\\" + GuidText(*c.clsid);
        EXPECT_EQ(L"Both", RegistryText(classKey + L"\\InprocServer32", L"ThreadingModel"));
        // The default value of the class's TypeLib key must name this library.
        EXPECT_EQ(GuidText(LIBID_VisaComLib), RegistryText(classKey + L"\\TypeLib", nullptr));
    }
}

TEST_F(ServerTest, TypeLibraryIsRegisteredAndDescribesTheInterfaces) {
    atl::CComPtr<ITypeLib> library;
    // Loads version 1.0 of the library, with locale 0.
    ASSERT_EQ(S_OK, ::LoadRegTypeLib(LIBID_VisaComLib, 1, 0, 0, &library));
    const struct {
        const IID* iid;
        UINT ownMembers;
    } interfaces[] = {
        {&IID_IVisaSession, 15}, {&IID_IMessage, 15},     {&IID_IAsyncMessage, 2}, {&IID_IRegister, 21},
        {&IID_ISharedRegister, 2}, {&IID_IEventManager, 8}, {&IID_IFormattedIO488, 2}, {&IID_IResourceManager, 1},
    };
    for (const auto& i : interfaces) {
        SCOPED_TRACE(GuidText(*i.iid));
        atl::CComPtr<ITypeInfo> info;
        ASSERT_EQ(S_OK, library->GetTypeInfoOfGuid(*i.iid, &info));
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
        // cFuncs counts only the functions an interface declares itself, not those it inherits.
        EXPECT_EQ(i.ownMembers, attributes->cFuncs);
        // Every interface must be marked for OLE Automation.
        EXPECT_TRUE(attributes->wTypeFlags & TYPEFLAG_FOLEAUTOMATION);
        info->ReleaseTypeAttr(attributes);
    }
}

TEST_F(ServerTest, ClassesAreCreatedByProgIdAndLeaveNoObjectBehind) {
    for (const ClassCase& c : Classes) {
        SCOPED_TRACE(c.progId);
        CLSID clsid = GUID_NULL;
        ASSERT_EQ(S_OK, ::CLSIDFromProgID(c.progId, &clsid));
        atl::CComPtr<IUnknown> object;
        ASSERT_EQ(S_OK, ::CoCreateInstance(clsid, nullptr, CLSCTX_ALL, *c.iid, reinterpret_cast<void**>(&object)));
        atl::CComPtr<ISupportErrorInfo> errorInfo;
        ASSERT_EQ(S_OK, object.QueryInterface(&errorInfo));
        EXPECT_EQ(S_OK, errorInfo->InterfaceSupportsErrorInfo(*c.iid));
        // One created object counts as one live object. The ISupportErrorInfo reference is
        // released with it, after which none may remain.
        EXPECT_EQ(1, control.LiveObjects());
        errorInfo.Release();
        object.Release();
        EXPECT_EQ(0, control.LiveObjects());
    }
}

TEST_F(ServerTest, CreationFailsOnRequestForOneClassAtATime) {
    const HRESULT failure = HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    for (const ClassCase& failing : Classes) {
        SCOPED_TRACE(failing.progId);
        // Arms the given failure for this one class only.
        ASSERT_EQ(S_OK, control.FailCreation(*failing.clsid, failure));
        for (const ClassCase& c : Classes) {
            atl::CComPtr<IUnknown> object;
            HRESULT hr = ::CoCreateInstance(*c.clsid, nullptr, CLSCTX_ALL, *c.iid, reinterpret_cast<void**>(&object));
            // Comparing clsid pointers works because both sides point into the same Classes array.
            EXPECT_EQ(c.clsid == failing.clsid ? failure : S_OK, hr) << c.progId;
            EXPECT_EQ(c.clsid == failing.clsid, object.Get() == nullptr);
        }
        // Passing S_OK disarms the failure, and the class must be creatable again at once.
        ASSERT_EQ(S_OK, control.FailCreation(*failing.clsid, S_OK));
        atl::CComPtr<IUnknown> object;
        EXPECT_EQ(S_OK, ::CoCreateInstance(*failing.clsid, nullptr, CLSCTX_ALL, *failing.iid,
                                           reinterpret_cast<void**>(&object)));
    }
    // Failed creations are logged like the others.
    const auto log = control.Log();
    // Each class is created once in each of the three rounds, plus once more after its own failure
    // is disarmed: 3 + 1 = 4 log lines, failed creations counted.
    for (const ClassCase& c : Classes)
        EXPECT_EQ(static_cast<std::ptrdiff_t>(std::size(Classes) + 1),
                  std::count(log.begin(), log.end(), std::wstring(L"Create ") + c.logName));
}

TEST_F(ServerTest, FormattedIO488HoldsTheSessionGivenToIO) {
    atl::CComPtr<IFormattedIO488> formatted;
    ASSERT_EQ(S_OK, ::CoCreateInstance(CLSID_FormattedIO488, nullptr, CLSCTX_ALL, IID_IFormattedIO488,
                                       reinterpret_cast<void**>(&formatted)));
    atl::CComPtr<IMessage> io;
    // A new FormattedIO488 holds no session.
    ASSERT_EQ(S_OK, formatted->get_IO(&io));
    EXPECT_EQ(nullptr, io.Get());

    atl::CComPtr<IMessage> session = Open(peer.Resource());
    ASSERT_TRUE(session);
    ASSERT_EQ(S_OK, formatted->putref_IO(session));
    ASSERT_EQ(S_OK, formatted->get_IO(&io));
    // get_IO must return the very session given to putref_IO.
    EXPECT_EQ(session.Get(), io.Get());

    // Passing null clears the held session.
    EXPECT_EQ(S_OK, formatted->putref_IO(nullptr));
    ASSERT_EQ(S_OK, formatted->get_IO(&io));
    EXPECT_EQ(nullptr, io.Get());
    // A null out-pointer is refused with E_POINTER.
    EXPECT_EQ(E_POINTER, formatted->get_IO(nullptr));
}

}  // namespace
}  // namespace visacomtest
