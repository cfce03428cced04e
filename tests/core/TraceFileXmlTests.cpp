// Trace files as XML documents: the text written for attribute values, a traced session of COM
// calls read back by the system's XML parser (MSXML's DOMDocument), a trace switched off again on
// an object that traced before, and sessions started in one second each keeping a file of their own.
#include <gtest/gtest.h>
#include <windows.h>
#include <msxml2.h>
#include <string>
#include <vector>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "ComVariant.h"
#include "CoreTestSupport.h"
#include "IviCom.h"
#include "QuorvelStroviLib.h"
#include "TestDriver.h"
#include "TraceTestSupport.h"
#include "core/AnsiText.h"
#include "core/TraceXmlText.h"

namespace {

// Returns exactly what one AppendTraceAttributeValue call writes, starting from an empty string.
std::string Attribute(std::wstring_view value) {
    std::string text;
    AppendTraceAttributeValue(value, text);
    return text;
}

TEST(TraceAttributeTextTest, MarkupLineEndsControlsAndOtherCharacters) {
    const struct {
        std::wstring value;
        std::string written;
    } cases[] = {
        {L"plain text 1.5", "plain text 1.5"},
        {L"a&b<c\"d>'e", "a&amp;b&lt;c&quot;d>'e"},
        // Attribute-value normalisation would read each of these back as a blank.
        {L"*IDN?\n", "*IDN?&#10;"},
        {L"a\tb\r\nc", "a&#9;b&#13;&#10;c"},
        // XML 1.0 holds no other C0 control, not even as a character reference.
        {std::wstring(L"x\x01y\x1F\x0B", 5) + L'\0' + L"z", "x\\u0001y\\u001F\\u000B\\u0000z"},
        {L"caf\u00E9 \u00B5A \u20AC", "caf\xC3\xA9 \xC2\xB5" "A \xE2\x82\xAC"},
        {L"\U0001F50C", "\xF0\x9F\x94\x8C"},
        // Code units that are no characters.
        {std::wstring{L'a', wchar_t(0xD800), L'b', wchar_t(0xDC00)}, "a\\uD800b\\uDC00"},
        {std::wstring{wchar_t(0xFFFE), wchar_t(0xFFFF), wchar_t(0xFFFD)}, "\\uFFFE\\uFFFF\xEF\xBF\xBD"},
        {L"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(c.written, Attribute(c.value));
    }
}

TEST(TraceAttributeTextTest, AnsiTextIsWrittenAsUtf8) {
    std::string text = "x=";
    // The narrow overload escapes in the same way. The next case first passes é through the ANSI
    // code page, and Utf8ToWide shows that the result decodes back with the entity untouched.
    AppendTraceAttributeValue(std::string_view("a\"\n\x02"), text);
    EXPECT_EQ("x=a&quot;&#10;\\u0002", text);
    text.clear();
    AppendTraceAttributeValue(std::string_view(WideToAnsi(L"caf\u00E9 <")), text);
    EXPECT_EQ("caf\xC3\xA9 &lt;", text);
    EXPECT_EQ(L"caf\u00E9 &lt;", Utf8ToWide(text));
    // The style sheet's path is written unescaped.
    EXPECT_EQ("C:\\caf\xC3\xA9 & x", AnsiToTraceText(WideToAnsi(L"C:\\caf\u00E9 & x")));
}

class TracedSessionTest : public ::testing::Test {
protected:
    HRESULT Initialize(const std::wstring& options) { return Initialize(driver, options); }
    // The static form lets a second object be initialised the same way. Resource, ID query and
    // reset are fixed, so only the option string varies.
    static HRESULT Initialize(const coretest::TestDriverObject& object, const std::wstring& options) {
        return object.Query<IIviDriver>()->Initialize(atl::CComBSTR(L"GPIB0::5::INSTR"), VARIANT_FALSE,
                                                      VARIANT_FALSE, atl::CComBSTR(options.c_str()));
    }
    std::wstring TracedOptions(const std::string& file) const {
        // Simulation needs no instrument, and TraceName sends the trace to the given file.
        return L"Simulate=true, DriverSetup=Trace=true, TraceName=" + AnsiToWide(file);
    }
    std::vector<std::string> TraceFiles() const {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        // Lists bare names of the .xml files in the temporary folder; when nothing matches, the
        // list is empty.
        HANDLE search = ::FindFirstFileA((folder.Path() + "\\*.xml").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do names.push_back(found.cFileName);
        while (::FindNextFileA(search, &found));
        ::FindClose(search);
        return names;
    }

    coretest::ComApartment apartment;
    coretest::TemporaryFolder folder;
    coretest::TestDriverObject driver;
};

// The document of a file, loaded by MSXML; fails the test with the parser's reason.
atl::CComPtr<IXMLDOMDocument> LoadDocument(const std::string& file) {
    CLSID documentClass{};
    // Failures are recorded but do not stop the function; a null document makes it return early
    // below.
    EXPECT_EQ(S_OK, ::CLSIDFromProgID(L"Msxml2.DOMDocument.3.0", &documentClass));
    atl::CComPtr<IXMLDOMDocument> document;
    EXPECT_EQ(S_OK, ::CoCreateInstance(documentClass, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                       reinterpret_cast<void**>(&document)));
    if (!document) return document;
    // Synchronous loading means load returns only after parsing, so loaded holds the outcome.
    document->put_async(VARIANT_FALSE);
    atl::CComVariant path;
    // The VARIANT is built as a BSTR so that load takes it as a file path; Detach hands the
    // string's ownership to the variant.
    V_VT(&path) = VT_BSTR;
    V_BSTR(&path) = atl::CComBSTR(AnsiToWide(file)).Detach();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    EXPECT_EQ(S_OK, document->load(path, &loaded));
    if (loaded != VARIANT_FALSE) return document;
    atl::CComPtr<IXMLDOMParseError> error;
    atl::CComBSTR reason;
    long line = 0;
    if (SUCCEEDED(document->get_parseError(&error)) && error) {
        error->get_reason(&reason);
        error->get_line(&line);
    }
    // The parser's reason and line go into the failure message, and the null result tells callers
    // to stop.
    ADD_FAILURE() << "not well-formed: " << coretest::Narrow(reason) << " at line " << line;
    return {};
}

std::wstring AttributeOf(IXMLDOMNode* node, const wchar_t* name) {
    atl::CComPtr<IXMLDOMElement> element;
    // "(none)" stands for a node that is not an element, or for an attribute that is missing or
    // not a string. getAttribute returns S_FALSE for a missing attribute, so any result other than
    // S_OK counts as absent.
    if (FAILED(node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element)))) return L"(none)";
    atl::CComVariant value;
    if (element->getAttribute(atl::CComBSTR(name), &value) != S_OK || V_VT(&value) != VT_BSTR) return L"(none)";
    // The length comes from SysStringLen, so embedded null characters stay in the value.
    return std::wstring(V_BSTR(&value), ::SysStringLen(V_BSTR(&value)));
}

// The elements of a name, in document order.
std::vector<atl::CComPtr<IXMLDOMNode>> Elements(IXMLDOMDocument* document, const wchar_t* name) {
    std::vector<atl::CComPtr<IXMLDOMNode>> nodes;
    atl::CComPtr<IXMLDOMNodeList> list;
    // A failed query gives an empty list, and items that fail to load are skipped.
    if (FAILED(document->getElementsByTagName(atl::CComBSTR(name), &list)) || !list) return nodes;
    long count = 0;
    list->get_length(&count);
    for (long i = 0; i < count; ++i) {
        atl::CComPtr<IXMLDOMNode> node;
        if (SUCCEEDED(list->get_item(i, &node)) && node) nodes.push_back(node);
    }
    return nodes;
}

TEST_F(TracedSessionTest, AParserReadsBackEveryValueAndMessageOfTheFile) {
    const std::string file = folder.File("session.xml");
    ASSERT_EQ(S_OK, Initialize(TracedOptions(file)));
    const struct {
        std::wstring name;
        std::wstring readBack;
    } names[] = {
        {L"x\x01y", L"x\\u0001y"},
        {L"caf\u00E9", L"caf\u00E9"},
        {L"*IDN?\n", L"*IDN?\n"},
        {L"a&b<c\"d", L"a&b<c\"d"},
        {L"\ttab and\r\nline", L"\ttab and\r\nline"},
        {L"plug \U0001F50C", L"plug \U0001F50C"},
    };
    auto outputs = driver.Query<IIviDCPwrOutputs>();
    std::vector<std::wstring> messages;
    for (const auto& n : names) {
        atl::CComPtr<IIviDCPwrOutput> output;
        // No name matches a channel, so each lookup fails and is traced together with its
        // parameter and message.
        EXPECT_TRUE(FAILED(outputs->get_Item(atl::CComBSTR(n.name.c_str()), &output)));
        atl::CComPtr<IErrorInfo> info;
        atl::CComBSTR description;
        // The description is read right after each call, before the next call can set new error
        // information.
        if (::GetErrorInfo(0, &info) == S_OK && info) info->GetDescription(&description);
        messages.emplace_back(description.View());
    }
    ASSERT_EQ(S_OK, driver.Query<IIviDriver>()->Close());

    const atl::CComPtr<IXMLDOMDocument> document = LoadDocument(file);
    ASSERT_TRUE(document);
    std::vector<std::wstring> values;
    for (const auto& parameter : Elements(document, L"Parameter"))
        if (AttributeOf(parameter, L"Name") == L"OutputName") values.push_back(AttributeOf(parameter, L"Value"));
    std::vector<std::wstring> expected;
    for (const auto& n : names) expected.push_back(n.readBack);
    EXPECT_EQ(expected, values);

    std::vector<std::wstring> readMessages;
    for (const auto& result : Elements(document, L"HRESULT"))
        if (AttributeOf(result, L"Message") != L"(none)") readMessages.push_back(AttributeOf(result, L"Message"));
    EXPECT_EQ(messages, readMessages);
}

TEST_F(TracedSessionTest, TraceFalseAfterATracedCloseSwitchesTracingOff) {
    ASSERT_EQ(S_OK, Initialize(TracedOptions(folder.File("first.xml"))));
    ASSERT_EQ(S_OK, driver.Query<IIviDriver>()->Close());
    EXPECT_EQ(std::vector<std::string>{"first.xml"}, TraceFiles());

    // This object traced before and its file is closed; Trace=false must still succeed and leave
    // no error behind.
    EXPECT_EQ(S_OK, Initialize(L"Simulate=true, DriverSetup=Trace=false"));
    EXPECT_EQ("", coretest::TakeErrorDescription());
    EXPECT_FALSE(driver->GetTraceWriter()->IsTraceRequested());
    EXPECT_EQ(CTraceWriter::Closed, driver->GetTraceWriter()->GetState());
    atl::CComBSTR vendor;
    // A traced call here would create a new file, so the unchanged file list at the end proves
    // that nothing was traced.
    EXPECT_EQ(S_OK, driver.Query<IIviComponentIdentity>()->get_Vendor(&vendor));
    ASSERT_EQ(S_OK, driver.Query<IIviDriver>()->Close());
    // A later Initialize without Trace traces no more either.
    EXPECT_EQ(S_OK, Initialize(L"Simulate=true"));
    ASSERT_EQ(S_OK, driver.Query<IIviDriver>()->Close());
    EXPECT_EQ(std::vector<std::string>{"first.xml"}, TraceFiles());
}

// The names of the Method records of a trace file, which must be a well-formed document.
std::vector<std::wstring> MethodNames(const std::string& file) {
    SCOPED_TRACE(file);
    std::vector<std::wstring> names;
    const atl::CComPtr<IXMLDOMDocument> document = LoadDocument(file);
    if (!document) return names;
    for (const auto& method : Elements(document, L"Method")) names.push_back(AttributeOf(method, L"Name"));
    return names;
}

// The driver names these files after the second they start in: sessions that share it must still
// not share a file. The clock may pass a second boundary during a test; the counts hold either way.
TEST_F(TracedSessionTest, TwoObjectsTracedAtOnceBothInitialiseAndKeepAFileEach) {
    // Without TraceName the files land in the current directory, which here is the temporary
    // folder.
    coretest::CurrentDirectory inFolder(folder.Path());
    coretest::TestDriverObject other;
    const std::wstring options = L"Simulate=true, DriverSetup=Trace=true";
    ASSERT_EQ(S_OK, Initialize(options));
    // Both objects usually start tracing within the same second, so the driver must keep their
    // file names apart.
    ASSERT_EQ(S_OK, Initialize(other, options));
    atl::CComBSTR vendor;
    atl::CComBSTR revision;
    EXPECT_EQ(S_OK, driver.Query<IIviComponentIdentity>()->get_Vendor(&vendor));
    EXPECT_EQ(S_OK, other.Query<IIviComponentIdentity>()->get_Revision(&revision));
    // The objects are closed in the opposite order, and each file must still hold only its own
    // object's calls.
    ASSERT_EQ(S_OK, other.Query<IIviDriver>()->Close());
    ASSERT_EQ(S_OK, driver.Query<IIviDriver>()->Close());

    // The names are read after Close, so each writer still reports the file it wrote.
    const std::string first = driver->GetTraceWriter()->GetFileName();
    const std::string second = other->GetTraceWriter()->GetFileName();
    EXPECT_EQ(2u, TraceFiles().size());
    EXPECT_EQ((std::vector<std::wstring>{L"get_Vendor", L"Close"}), MethodNames(first));
    EXPECT_EQ((std::vector<std::wstring>{L"get_Revision", L"Close"}), MethodNames(second));
}

TEST_F(TracedSessionTest, SessionsTracedInTurnReplaceNoFile) {
    coretest::CurrentDirectory inFolder(folder.Path());
    for (int session = 0; session < 4; ++session) {
        // Four sessions run in quick succession on one object, and each must add a file rather
        // than overwrite the previous one.
        ASSERT_EQ(S_OK, Initialize(L"Simulate=true, DriverSetup=Trace=true"));
        ASSERT_EQ(S_OK, driver.Query<IIviDriver>()->Close());
    }
    const std::vector<std::string> files = TraceFiles();
    EXPECT_EQ(4u, files.size());
    // Initialize does not appear as a Method record, so each file holds Close alone.
    for (const std::string& file : files)
        EXPECT_EQ(std::vector<std::wstring>{L"Close"}, MethodNames(folder.File(file)));
}

}  // namespace
