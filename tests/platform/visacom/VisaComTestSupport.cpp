/*
 * Gives the COM session tests a fixture and byte helpers. SetUp joins the multithreaded apartment
 * and resets the control object, and TearDown resets it again before leaving COM. Open goes from a
 * CoCreateInstance-made resource manager to a session and then to its IMessage interface. Read and
 * WriteText convert between std::string and one-dimensional VT_UI1 safe arrays through ToBytes and
 * MakeByteArray. TakeErrorInfo drains the thread's IErrorInfo so that failure messages can carry
 * its description.
 */
#include "VisaComTestSupport.h"
#include <oleauto.h>
#include "ComBSTR.h"
#include "ComSafeArray.h"

namespace visacomtest {

// When GetErrorInfo returns S_FALSE or no object, present stays false. GetErrorInfo also clears
// the thread's error object, so each error can be taken only once.
CErrorDetails TakeErrorInfo() {
    CErrorDetails details;
    atl::CComPtr<IErrorInfo> info;
    if (::GetErrorInfo(0, &info) != S_OK || !info) return details;
    details.present = true;
    atl::CComBSTR description;
    atl::CComBSTR source;
    info->GetDescription(&description);
    info->GetSource(&source);
    info->GetGUID(&details.iid);
    details.description.assign(description.View());
    details.source.assign(source.View());
    return details;
}

// Copies the elements from the lower to the upper bound as chars, so bounds 0..4 give 5 bytes. If
// the bounds cannot be read, upper stays -1 and lower 0, and the array is treated as empty.
std::string ToBytes(SAFEARRAY* array) {
    if (!array) return {};
    LONG lower = 0;
    LONG upper = -1;
    ::SafeArrayGetLBound(array, 1, &lower);
    ::SafeArrayGetUBound(array, 1, &upper);
    atl::CSafeArrayDataAccess access(array);
    if (!access.Data() || upper < lower) return {};
    return std::string(static_cast<const char*>(access.Data()), static_cast<size_t>(upper - lower + 1));
}

SAFEARRAY* MakeByteArray(const std::string& bytes) {
    // A zero-length vector is still created for empty input, and only the copy is skipped.
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (array && !bytes.empty()) {
        atl::CSafeArrayDataAccess access(array);
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(access.Data()));
    }
    return array;
}

void VisaComTest::SetUp() {
    // The result is kept so that TearDown calls CoUninitialize only after a successful
    // initialization. S_FALSE, for a thread that was already initialized, also counts as success
    // here.
    m_comInitialized = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    ASSERT_TRUE(m_comInitialized);
    ASSERT_TRUE(control.IsLoaded());
    ASSERT_EQ(S_OK, control.Reset());
}

void VisaComTest::TearDown() {
    // Its HRESULT is ignored here, unlike in SetUp, and the reset runs while COM is still
    // initialized.
    control.Reset();
    if (m_comInitialized) ::CoUninitialize();
}

atl::CComPtr<IResourceManager> VisaComTest::CreateResourceManager() {
    atl::CComPtr<IResourceManager> manager;
    // EXPECT rather than ASSERT, because the helper returns a value. On failure the caller
    // receives a null pointer and must check it.
    EXPECT_EQ(S_OK, ::CoCreateInstance(CLSID_GlobalResourceManager, nullptr, CLSCTX_ALL, IID_IResourceManager,
                                       reinterpret_cast<void**>(&manager)));
    return manager;
}

atl::CComPtr<IMessage> VisaComTest::Open(const std::wstring& resource) {
    atl::CComPtr<IMessage> message;
    atl::CComPtr<IResourceManager> manager = CreateResourceManager();
    // A null manager has already failed an expectation. The null message returned here tells the
    // caller to stop.
    if (!manager) return message;
    atl::CComPtr<IVisaSession> session;
    atl::CComBSTR name(resource);
    atl::CComBSTR options(L"");
    // Opens with mode 0, a timeout of 2000 and empty options. On failure the streamed text is the
    // thread's error description, which TakeErrorInfo also clears.
    EXPECT_EQ(S_OK, manager->Open(name, 0, 2000, options, &session)) << TakeErrorInfo().description;
    if (session) {
        EXPECT_EQ(S_OK, session.QueryInterface(&message));
    }
    return message;
}

atl::CComPtr<IMessage> VisaComTest::OpenWithTermChar() {
    atl::CComPtr<IMessage> message = Open(peer.Resource());
    if (message) {
        EXPECT_EQ(S_OK, message->put_TerminationCharacterEnabled(VARIANT_TRUE));
    }
    return message;
}

HRESULT VisaComTest::Read(IMessage* session, long count, std::string& text) {
    SAFEARRAY* raw = nullptr;
    HRESULT hr = session->Read(count, &raw);
    // The raw array goes into the wrapper before conversion. A failed read that returns no array
    // leaves text empty while its HRESULT is still returned.
    atl::CComSafeArray array(raw);
    text = ToBytes(array.Get());
    return hr;
}

HRESULT VisaComTest::WriteText(IMessage* session, const std::string& bytes, long count, long& written) {
    // count is passed separately from the array, so a test can ask to write a length other than
    // bytes.size().
    atl::CComSafeArray array(MakeByteArray(bytes));
    SAFEARRAY* raw = array.Get();
    return session->Write(&raw, count, &written);
}

}  // namespace visacomtest
