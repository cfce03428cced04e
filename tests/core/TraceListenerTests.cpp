// Trace listeners: classes registered in the trace-listener category, collected at every start of
// tracing, called late-bound with "OnTraceEvent" and four arguments once per outermost record, and
// not at all while no file is open; classes that cannot be made or have no IDispatch are skipped.
#include <gtest/gtest.h>
#include <windows.h>
#include <comcat.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "CoreTestSupport.h"
#include "TraceTestSupport.h"
#include "core/MethodTrace.h"
#include "core/TraceWriter.h"

namespace {

// SetUp enters all three test classes into this category, and the listener counts the tests expect
// follow from those three entries alone.
const CATID TraceListenerCategory = {0x91742AEB, 0x2D3E, 0x4B56, {0x80, 0x09, 0xBF, 0x3F, 0x44, 0xAA, 0x59, 0x18}};
// Classes of this test only.
const CLSID ListenerClass = {0x6A1D5E70, 0x1F0B, 0x4C4E, {0x9E, 0x51, 0x27, 0x3A, 0x8C, 0x11, 0x40, 0x01}};
// Its class object makes a PlainObject, which answers only IUnknown, so this class can be created
// but offers no IDispatch.
const CLSID NoDispatchClass = {0x6A1D5E70, 0x1F0B, 0x4C4E, {0x9E, 0x51, 0x27, 0x3A, 0x8C, 0x11, 0x40, 0x02}};
// Entered in the category but never given a class object, so any attempt to create it fails.
const CLSID UncreatableClass = {0x6A1D5E70, 0x1F0B, 0x4C4E, {0x9E, 0x51, 0x27, 0x3A, 0x8C, 0x11, 0x40, 0x03}};
// GetIDsOfNames hands back this id for "OnTraceEvent", and Invoke records a call only under it;
// the two just have to agree.
constexpr DISPID OnTraceEventId = 7;

// One received OnTraceEvent call. Its arguments are put back into the caller's order, and its
// strings are copied out of the BSTRs so the entry outlives the call.
struct ListenerCall {
    VARTYPE types[4];
    DWORD processId;
    std::wstring identifier;
    // The third argument, which the first test expects to be 1.
    LONG one;
    std::wstring record;
};

// Invoke runs on whatever thread the writer calls from, so every access to calls goes through this
// mutex.
std::mutex callsLock;
std::vector<ListenerCall> calls;

// Hands back the calls gathered so far and empties the list in one locked step, so each check sees
// only the calls made since the previous take.
std::vector<ListenerCall> TakeCalls() {
    std::lock_guard<std::mutex> lock(callsLock);
    return std::exchange(calls, {});
}

// The listener: records every OnTraceEvent it receives.
class TestListener final : public IDispatch {
public:
    // IUnknown and IDispatch yield the same pointer; the AddRef gives the caller the reference it
    // later releases.
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch)) return E_NOINTERFACE;
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    // The count starts at 1 for the creator; Factory::CreateInstance drops that reference once
    // QueryInterface has added the caller's.
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(::InterlockedIncrement(&m_count)); }
    STDMETHOD_(ULONG, Release)() override {
        const LONG count = ::InterlockedDecrement(&m_count);
        if (count == 0) delete this;
        return static_cast<ULONG>(count);
    }
    // With no type information, the writer can reach the member only through GetIDsOfNames.
    STDMETHOD(GetTypeInfoCount)(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Only a request for the single name "OnTraceEvent" resolves; any other name, or several names
    // at once, gives DISP_E_UNKNOWNNAME.
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (count != 1 || std::wstring(names[0]) != L"OnTraceEvent") return DISP_E_UNKNOWNNAME;
        ids[0] = OnTraceEventId;
        return S_OK;
    }
    STDMETHOD(Invoke)
    (DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*, UINT*) override {
        // Only a plain method call with exactly four arguments under the known id is recorded. A
        // property access or another argument count returns DISP_E_MEMBERNOTFOUND and leaves calls
        // unchanged.
        if (id != OnTraceEventId || flags != DISPATCH_METHOD || parameters->cArgs != 4) return DISP_E_MEMBERNOTFOUND;
        // Arguments come last first.
        const VARIANT* arguments = parameters->rgvarg;
        // rgvarg[3] is the first argument. Each value is read as the type the test expects, and
        // the stored types let the test confirm that.
        ListenerCall call{{V_VT(&arguments[3]), V_VT(&arguments[2]), V_VT(&arguments[1]), V_VT(&arguments[0])},
                          V_UI4(&arguments[3]),
                          V_BSTR(&arguments[2]),
                          V_I4(&arguments[1]),
                          V_BSTR(&arguments[0])};
        std::lock_guard<std::mutex> lock(callsLock);
        calls.push_back(std::move(call));
        return S_OK;
    }

private:
    volatile LONG m_count = 1;
};

// An object with IUnknown only.
class PlainObject final : public IUnknown {
public:
    // Refusing IDispatch here is what makes NoDispatchClass one of the skipped classes.
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
        *out = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
        *out = this;
        AddRef();
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(::InterlockedIncrement(&m_count)); }
    STDMETHOD_(ULONG, Release)() override {
        const LONG count = ::InterlockedDecrement(&m_count);
        if (count == 0) delete this;
        return static_cast<ULONG>(count);
    }

private:
    volatile LONG m_count = 1;
};

// The class object for one test class. It lives as a fixture member, so AddRef and Release return
// fixed counts and never delete it.
template <class Object>
class Factory final : public IClassFactory {
public:
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
        *out = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) return E_NOINTERFACE;
        *out = this;
        return S_OK;
    }
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    // Aggregation is refused. The new object starts at count 1, QueryInterface raises it to 2 for
    // the caller, and Release brings it back to 1; if QueryInterface fails, that Release takes it
    // to 0 and deletes it.
    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** out) override {
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* object = new Object();
        const HRESULT hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    }
    STDMETHOD(LockServer)(BOOL) override { return S_OK; }
};

// The three classes entered in the category for the test, the first two with class objects.
class TraceListenerTest : public ::testing::Test {
protected:
    // Registers the two class objects in this process so COM can create them, then enters all
    // three classes into the category; an ASSERT failure ends SetUp at that step.
    void SetUp() override {
        ASSERT_EQ(S_OK, ::CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_ALL, IID_ICatRegister,
                                           reinterpret_cast<void**>(&m_register)));
        ASSERT_EQ(S_OK, ::CoRegisterClassObject(ListenerClass, &m_listenerFactory, CLSCTX_INPROC_SERVER,
                                                REGCLS_MULTIPLEUSE, &m_listenerCookie));
        ASSERT_EQ(S_OK, ::CoRegisterClassObject(NoDispatchClass, &m_plainFactory, CLSCTX_INPROC_SERVER,
                                                REGCLS_MULTIPLEUSE, &m_plainCookie));
        for (const CLSID* clsid : {&ListenerClass, &NoDispatchClass, &UncreatableClass}) {
            // Copied because RegisterClassImplCategories takes a non-const CATID array.
            CATID category = TraceListenerCategory;
            ASSERT_EQ(S_OK, m_register->RegisterClassImplCategories(*clsid, 1, &category));
        }
        // Drops calls left over from an earlier test.
        TakeCalls();
    }
    // Takes each class out of the category, deletes its whole CLSID key under HKEY_CLASSES_ROOT,
    // and then revokes the two class objects whose cookies SetUp stored.
    void TearDown() override {
        for (const CLSID* clsid : {&ListenerClass, &NoDispatchClass, &UncreatableClass}) {
            CATID category = TraceListenerCategory;
            m_register->UnRegisterClassImplCategories(*clsid, 1, &category);
            // A braced GUID string is 38 characters plus the terminator, which fits in 40.
            wchar_t text[40];
            ::StringFromGUID2(*clsid, text, 40);
            ::RegDeleteTreeW(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + text).c_str());
        }
        ::CoRevokeClassObject(m_listenerCookie);
        ::CoRevokeClassObject(m_plainCookie);
    }
    // A record is made by a CMethodTrace that lives for one scope. With nested set, the inner
    // trace opens and closes while the outer one is still alive, so it is written inside the outer
    // record.
    static void Record(CTraceWriter& writer, const char* member, bool nested = false) {
        HRESULT result = S_OK;
        CMethodTrace trace(&writer, "IIviDriverUtility", member, &result, {});
        if (nested) {
            CMethodTrace inner(&writer, "IIviDriverOperation", "InvalidateAllAttributes", &result, {});
        }
    }

    // Declared before the private members, so it is destroyed after m_register has released its
    // pointer.
    coretest::ComApartment apartment;
    coretest::TemporaryFolder folder;

private:
    atl::CComPtr<ICatRegister> m_register;
    Factory<TestListener> m_listenerFactory;
    Factory<PlainObject> m_plainFactory;
    DWORD m_listenerCookie = 0;
    DWORD m_plainCookie = 0;
};

bool StartsWith(const std::wstring& text, const std::wstring& start) {
    return text.compare(0, start.size(), start) == 0;
}

// The size check comes first because text.size() - end.size() would wrap around for a shorter
// text.
bool EndsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(TraceListenerTest, EachOutermostRecordReachesTheListenerWithItsFourArguments) {
    CTraceWriter writer;
    coretest::StartTraceInto(writer, folder.File("listened.xml"));
    EXPECT_EQ(1u, writer.GetListenerCount());  // the other two classes are skipped
    Record(writer, "Reset");
    Record(writer, "SelfTest", true);
    // Two outermost records give two calls; the nested InvalidateAllAttributes record gives no
    // call of its own.
    const auto received = TakeCalls();
    ASSERT_EQ(2u, received.size());
    for (const ListenerCall& call : received) {
        EXPECT_EQ(VT_UI4, call.types[0]);
        EXPECT_EQ(VT_BSTR, call.types[1]);
        EXPECT_EQ(VT_I4, call.types[2]);
        EXPECT_EQ(VT_BSTR, call.types[3]);
        EXPECT_EQ(::GetCurrentProcessId(), call.processId);
        EXPECT_EQ(L"QuorvelStrovi", call.identifier);
        EXPECT_EQ(1, call.one);
        // Each call carries a whole element, ending with its closing tag and line break.
        EXPECT_TRUE(EndsWith(call.record, L"</Method>\r\n")) << coretest::Narrow(const_cast<BSTR>(call.record.c_str()));
    }
    EXPECT_TRUE(StartsWith(received[0].record, L"<Method Name=\"Reset\" Interface=\"IIviDriverUtility\""));
    EXPECT_TRUE(StartsWith(received[1].record, L"<Method Name=\"SelfTest\""));
    // The nested record travels inside its outer one.
    EXPECT_NE(std::wstring::npos, received[1].record.find(L"\t\t<Method Name=\"InvalidateAllAttributes\""));
    // Each call carries only its own record, not what the file held before it.
    EXPECT_EQ(std::wstring::npos, received[1].record.find(L"Reset"));

    // The listener reads the text the file holds, with every letter as the caller gave it.
    {
        HRESULT result = S_OK;
        // The newline is written as the character reference &#10;, while the accented letter
        // reaches the listener unchanged.
        const atl::CComBSTR value(L"caf\u00E9\n");
        CMethodTrace::Parameters parameters;
        parameters.push_back(std::make_unique<CTraceParameter>("Name", static_cast<BSTR>(value)));
        CMethodTrace trace(&writer, "IIviDCPwrOutputs", "get_Item", &result, std::move(parameters));
    }
    const auto withText = TakeCalls();
    ASSERT_EQ(1u, withText.size());
    EXPECT_NE(std::wstring::npos, withText[0].record.find(L" Value=\"caf\u00E9&#10;\" "));

    // The next record closes the file after it is written. That record still reaches the listener,
    // and the one made after it does not.
    writer.SetCloseAfterCall();
    Record(writer, "Close");
    EXPECT_EQ(1u, TakeCalls().size());
    Record(writer, "Reset");  // no file open
    EXPECT_TRUE(TakeCalls().empty());
}

// StartTracing without a trace file still collects listeners but calls none, since no file is
// open. The second start replaces the collection instead of adding to it, so the count stays 1 and
// each record gives one call.
TEST_F(TraceListenerTest, ListenersAreCollectedAfreshAtEveryStart) {
    CTraceWriter writer;
    EXPECT_EQ(S_OK, writer.StartTracing("QuorvelStrovi"));  // no trace requested: listeners all the same
    EXPECT_EQ(1u, writer.GetListenerCount());
    Record(writer, "Reset");
    EXPECT_TRUE(TakeCalls().empty());
    coretest::StartTraceInto(writer, folder.File("again.xml"));
    EXPECT_EQ(1u, writer.GetListenerCount());
    Record(writer, "Reset");
    EXPECT_EQ(1u, TakeCalls().size());  // not once per start
    writer.SetCloseAfterCall();
    // Closes the file so the test leaves no trace open.
    Record(writer, "Close");
}

}  // namespace
