// Method trace records: the XML of whole trace files made by records (inputs, outputs, results with
// their error text, arrays with and without TraceArray, nested calls, escaping), the value texts
// and type names, and a session of COM calls on a simulating driver.
#include <gtest/gtest.h>
#include <windows.h>
#include <oaidl.h>
#include <cstring>
#include <memory>
#include <string>
#include "ComBSTR.h"
#include "ComPtr.h"
#include "CoreTestSupport.h"
#include "QuorvelStroviLib.h"
#include "TestDriver.h"
#include "TraceTestSupport.h"
#include "core/MethodTrace.h"
#include "core/TraceParameter.h"
#include "core/TraceWriter.h"

namespace {

using coretest::MaskVolatile;
using coretest::ReadFileText;

// Turns raw pointers into Parameters. The fold emplaces them in the order written, the container
// takes ownership of each, and with no arguments the result is empty.
template <class... Records>
CMethodTrace::Parameters Params(Records*... records) {
    CMethodTrace::Parameters parameters;
    (parameters.emplace_back(records), ...);
    return parameters;
}

// Sets the thread's error information with a description, as a failing member would.
void SetErrorDescription(const wchar_t* text) {
    // Builds an error object with the description and makes it the thread's error information,
    // which a record of a failing call reads for its Message. An ASSERT failure returns before
    // SetErrorInfo.
    atl::CComPtr<ICreateErrorInfo> created;
    ASSERT_EQ(S_OK, ::CreateErrorInfo(&created));
    created->SetDescription(const_cast<LPOLESTR>(text));
    atl::CComPtr<IErrorInfo> info;
    ASSERT_EQ(S_OK, created.QueryInterface(&info));
    ::SetErrorInfo(0, info);
}

SAFEARRAY* Doubles(std::initializer_list<double> values) {
    // A one-dimensional VT_R8 array with lower bound 0. SafeArrayPutElement copies each value in,
    // and the caller must destroy the array.
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
    LONG index = 0;
    for (double value : values) {
        ::SafeArrayPutElement(array, &index, &value);
        ++index;
    }
    return array;
}

// Each test starts tracing into its own file. The members rely on declaration order: file is built
// from folder so it must follow it, and writer, declared last, is destroyed first.
class TraceRecordTest : public ::testing::Test {
protected:
    void SetUp() override { coretest::StartTraceInto(writer, file); }
    // Closes the file the way Close does: at the end of a last record.
    std::string Finish() {
        // The Close record made next is written and then the file is closed, so the file ends with
        // CloseRecord. In the text read back, the volatile attribute values are masked to "*".
        writer.SetCloseAfterCall();
        {
            HRESULT result = S_OK;
            CMethodTrace close(&writer, "IIviDriver", "Close", &result, {});
        }
        EXPECT_EQ(CTraceWriter::Closed, writer.GetState());
        return MaskVolatile(ReadFileText(file));
    }

    coretest::ComApartment apartment;
    coretest::TemporaryFolder folder;
    std::string file = folder.File("records.xml");
    CTraceWriter writer;
};

// The masked tail every Finish leaves: the Close record and the end of the root element.
const char CloseRecord[] =
    "\t<Method Name=\"Close\" Interface=\"IIviDriver\" StartTime=\"*\" Thread=\"*\" Timestamp=\"*\">\r\n"
    "\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
    "\t\t<Execution ExecutionTime=\"*\"/>\r\n"
    "\t</Method>\r\n"
    "</TraceRecords>\r\n";

// Each record lists its inputs before its outputs, whatever order they were passed in. Escaping
// turns &, < and " into entities but leaves > and ' as they are.
TEST_F(TraceRecordTest, InputsOutputsAndResultsOfCallsInOrder) {
    HRESULT result = S_OK;
    {
        CMethodTrace trace(&writer, "IIviDCPwrOutput", "put_VoltageLevel", &result,
                           Params(new CTraceParameter("val", 5.0)));
    }
    // Outputs are passed by address and read when the record ends, not when it starts.
    BSTR name = nullptr;
    VARIANT_BOOL flag = VARIANT_FALSE;
    LONGLONG written = 0;
    IUnknown* reference = nullptr;
    atl::CComBSTR text(L"a&b<c\"d>'e");
    {
        // The null BSTR output is written as an empty Value with DataType String.
        CMethodTrace trace(&writer, "IQuorvelStroviOutputs", "get_Name", &result,
                           Params(new CTraceParameter("Index", 2L), new CTraceParameter("val", &name)));
    }
    {
        // Passed as Text, Flag, Count, Written, Item, but written as Text, Count, then Flag,
        // Written, Item; the LONGLONG -5000000000 appears whole as Int64.
        CMethodTrace trace(
            &writer, "Sample", "Mixed", &result,
            Params(new CTraceParameter("Text", static_cast<BSTR>(text)), new CTraceParameter("Flag", &flag),
                   new CTraceParameter("Count", LONGLONG(-5000000000)), new CTraceParameter("Written", &written),
                   new CTraceParameter("Item", &reference)));
        // Changed after the trace is built and before it ends; the record shows true and 12, so
        // outputs are read at the end.
        flag = VARIANT_TRUE;
        written = 12;
    }
    {
        // The error information is set before the failing record ends. The record adds its
        // description as Message, with the same escaping as values.
        SetErrorDescription(L"QuorvelStrovi: Null & void <\"x\">");
        result = static_cast<HRESULT>(0x80047058L);
        CMethodTrace trace(&writer, "IIviDriverUtility", "Reset", &result, {});
    }
    // The failing call's error information is still the caller's.
    EXPECT_EQ("QuorvelStrovi: Null & void <\"x\">", coretest::TakeErrorDescription());
    result = S_OK;
    EXPECT_EQ(
        std::string(
            "<?xml version=\"1.0\"?>\r\n"
            "<TraceRecords>\r\n"
            "\t<Method Name=\"put_VoltageLevel\" Interface=\"IIviDCPwrOutput\" StartTime=\"*\" Thread=\"*\" "
            "Timestamp=\"*\">\r\n"
            "\t\t<Parameter Name=\"val\" Direction=\"In\" Value=\"5\" DataType=\"Double\"/>\r\n"
            "\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
            "\t\t<Execution ExecutionTime=\"*\"/>\r\n"
            "\t</Method>\r\n"
            "\t<Method Name=\"get_Name\" Interface=\"IQuorvelStroviOutputs\" StartTime=\"*\" Thread=\"*\" "
            "Timestamp=\"*\">\r\n"
            "\t\t<Parameter Name=\"Index\" Direction=\"In\" Value=\"2\" DataType=\"Int32\"/>\r\n"
            "\t\t<Parameter Name=\"val\" Direction=\"Out\" Value=\"\" DataType=\"String\"/>\r\n"
            "\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
            "\t\t<Execution ExecutionTime=\"*\"/>\r\n"
            "\t</Method>\r\n"
            "\t<Method Name=\"Mixed\" Interface=\"Sample\" StartTime=\"*\" Thread=\"*\" Timestamp=\"*\">\r\n"
            "\t\t<Parameter Name=\"Text\" Direction=\"In\" Value=\"a&amp;b&lt;c&quot;d>'e\" "
            "DataType=\"String\"/>\r\n"
            "\t\t<Parameter Name=\"Count\" Direction=\"In\" Value=\"-5000000000\" DataType=\"Int64\"/>\r\n"
            "\t\t<Parameter Name=\"Flag\" Direction=\"Out\" Value=\"true\" DataType=\"Boolean\"/>\r\n"
            "\t\t<Parameter Name=\"Written\" Direction=\"Out\" Value=\"12\" DataType=\"Int64\"/>\r\n"
            "\t\t<Parameter Name=\"Item\" Direction=\"Out\" Value=\"(interface)\" DataType=\"IUnknown\"/>\r\n"
            "\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
            "\t\t<Execution ExecutionTime=\"*\"/>\r\n"
            "\t</Method>\r\n"
            "\t<Method Name=\"Reset\" Interface=\"IIviDriverUtility\" StartTime=\"*\" Thread=\"*\" "
            "Timestamp=\"*\">\r\n"
            "\t\t<HRESULT Value=\"0x80047058\" Message=\"QuorvelStrovi: Null &amp; void &lt;&quot;x&quot;>\"/>\r\n"
            "\t\t<Execution ExecutionTime=\"*\"/>\r\n"
            "\t</Method>\r\n") +
            CloseRecord,
        Finish());
}

// Without TraceArray an array shows only NumDims and DimSizes. With TraceArray on and a maximum of
// 2, the four-element output lists only 1.5 and -2, while the input grid still shows only its
// shape.
TEST_F(TraceRecordTest, ArraysShowTheirShapeAndTheirFirstElementsOnlyWithTraceArray) {
    HRESULT result = S_OK;
    SAFEARRAY* four = Doubles({1.5, -2, 3, 4});
    SAFEARRAY* none = nullptr;
    // Bounds given as 3 then 2 appear in the record as DimSizes "2,3".
    SAFEARRAYBOUND bounds[2] = {{3, 0}, {2, 0}};
    SAFEARRAY* grid = ::SafeArrayCreate(VT_I4, 2, bounds);
    {
        CMethodTrace trace(&writer, "IQuorvelStroviOutputs", "MeasureAll", &result,
                           Params(new CTraceParameter("val", &four)));
    }
    writer.SetTraceArray(true);
    writer.SetTraceArraySizeMax(2);
    {
        CMethodTrace trace(&writer, "IQuorvelStroviOutputs", "MeasureAll", &result,
                           Params(new CTraceParameter("*Channel", grid), new CTraceParameter("val", &none)));
        // Outputs are read when the record ends, so the second val shows the four doubles. none
        // now points at four, so only four is destroyed below.
        none = four;  // what the call returned
    }
    EXPECT_EQ(
        std::string(
            "<?xml version=\"1.0\"?>\r\n"
            "<TraceRecords>\r\n"
            "\t<Method Name=\"MeasureAll\" Interface=\"IQuorvelStroviOutputs\" StartTime=\"*\" Thread=\"*\" "
            "Timestamp=\"*\">\r\n"
            "\t\t<Parameter Name=\"val\" Direction=\"Out\" NumDims=\"1\" DimSizes=\"4\" "
            "DataType=\"Double[]\"/>\r\n"
            "\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
            "\t\t<Execution ExecutionTime=\"*\"/>\r\n"
            "\t</Method>\r\n"
            "\t<Method Name=\"MeasureAll\" Interface=\"IQuorvelStroviOutputs\" StartTime=\"*\" Thread=\"*\" "
            "Timestamp=\"*\">\r\n"
            "\t\t<Parameter Name=\"*Channel\" Direction=\"In\" NumDims=\"2\" DimSizes=\"2,3\" "
            "DataType=\"Int32[]\"/>\r\n"
            "\t\t<Parameter Name=\"val\" Direction=\"Out\" NumDims=\"1\" DimSizes=\"4\" DataType=\"Double[]\">\r\n"
            "\t\t\t<Element Value=\"1.5\" DataType=\"Double\"/>\r\n"
            "\t\t\t<Element Value=\"-2\" DataType=\"Double\"/>\r\n"
            "\t\t</Parameter>\r\n"
            "\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
            "\t\t<Execution ExecutionTime=\"*\"/>\r\n"
            "\t</Method>\r\n") +
            CloseRecord,
        Finish());
    ::SafeArrayDestroy(four);
    ::SafeArrayDestroy(grid);
}

// Records of 64 bytes: the array service copies a whole record into whatever the reader passes.
class WideRecordInfo : public IRecordInfo {
public:
    // Each element is 64 bytes, more than a VARIANT holds; SafeArrayCreateEx takes the element
    // size from GetSize.
    static constexpr ULONG Size = 64;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_IRecordInfo) return *object = nullptr, E_NOINTERFACE;
        *object = this;
        return S_OK;
    }
    // The object lives on the test's stack, so the counts are fixed and nothing is deleted.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE RecordInit(PVOID record) override { return std::memset(record, 0, Size), S_OK; }
    HRESULT STDMETHODCALLTYPE RecordClear(PVOID) override { return S_OK; }
    // Always copies all Size bytes into the destination.
    HRESULT STDMETHODCALLTYPE RecordCopy(PVOID from, PVOID to) override { return std::memcpy(to, from, Size), S_OK; }
    HRESULT STDMETHODCALLTYPE GetGuid(GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetName(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSize(ULONG* size) override { return *size = Size, S_OK; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetField(PVOID, LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFieldNoCopy(PVOID, LPCOLESTR, VARIANT*, PVOID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PutField(ULONG, PVOID, LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PutFieldNoCopy(ULONG, PVOID, LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFieldNames(ULONG*, BSTR*) override { return E_NOTIMPL; }
    BOOL STDMETHODCALLTYPE IsMatchingType(IRecordInfo*) override { return FALSE; }
    PVOID STDMETHODCALLTYPE RecordCreate() override { return nullptr; }
    HRESULT STDMETHODCALLTYPE RecordCreateCopy(PVOID, PVOID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RecordDestroy(PVOID) override { return S_OK; }
};

// A caller may hand any array to an input parameter: elements wider than a VARIANT's value are
// not read into one.
TEST_F(TraceRecordTest, ArraysOfWideElementsShowNoElements) {
    // Must outlive wide; SafeArrayDestroy below runs while it is still in scope.
    WideRecordInfo records;
    SAFEARRAYBOUND bound = {2, 0};
    SAFEARRAY* wide = ::SafeArrayCreateEx(VT_RECORD, 1, &bound, &records);
    ASSERT_TRUE(wide);
    // Fills both 64-byte elements with a nonzero byte, so any element that was read would have
    // content to show.
    std::memset(wide->pvData, 0x7F, 2 * WideRecordInfo::Size);
    writer.SetTraceArray(true);
    {
        HRESULT result = S_OK;
        CMethodTrace trace(&writer, "IQuorvelStroviOutputsTracking", "ConfigureTrackSync", &result,
                           Params(new CTraceParameter("*Channel", wide)));
    }
    const std::string text = Finish();
    // The shape is still recorded while no Element line appears, even with TraceArray on.
    EXPECT_NE(std::string::npos, text.find("Name=\"*Channel\" Direction=\"In\" NumDims=\"1\" DimSizes=\"2\""))
        << text;
    EXPECT_EQ(std::string::npos, text.find("<Element")) << text;
    ::SafeArrayDestroy(wide);
}

// A null array input shows NumDims 0 and no DataType. The nested trace, declared last, ends first.
// Its record lands inside the outer one, one tab deeper, after the outer inputs and before the
// outer HRESULT. No error information is set for the inner failure, so its HRESULT line has no
// Message.
TEST_F(TraceRecordTest, ANullArrayAndACallMadeDuringAnotherAreRecordedInPlace) {
    HRESULT outer = S_OK;
    SAFEARRAY* none = nullptr;
    {
        CMethodTrace trace(&writer, "IIviDriver", "Initialize", &outer,
                           Params(new CTraceParameter("Reset", VARIANT_TRUE)));
        HRESULT inner = static_cast<HRESULT>(0x8004705FL);
        CMethodTrace nested(&writer, "IIviDriverUtility", "Reset", &inner, Params(new CTraceParameter("val", none)));
    }
    EXPECT_EQ(std::string("<?xml version=\"1.0\"?>\r\n"
                          "<TraceRecords>\r\n"
                          "\t<Method Name=\"Initialize\" Interface=\"IIviDriver\" StartTime=\"*\" Thread=\"*\" "
                          "Timestamp=\"*\">\r\n"
                          "\t\t<Parameter Name=\"Reset\" Direction=\"In\" Value=\"true\" DataType=\"Boolean\"/>\r\n"
                          "\t\t<Method Name=\"Reset\" Interface=\"IIviDriverUtility\" StartTime=\"*\" Thread=\"*\" "
                          "Timestamp=\"*\">\r\n"
                          "\t\t\t<Parameter Name=\"val\" Direction=\"In\" NumDims=\"0\"/>\r\n"
                          "\t\t\t<HRESULT Value=\"0x8004705F\"/>\r\n"
                          "\t\t\t<Execution ExecutionTime=\"*\"/>\r\n"
                          "\t\t</Method>\r\n"
                          "\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
                          "\t\t<Execution ExecutionTime=\"*\"/>\r\n"
                          "\t</Method>\r\n") +
                  CloseRecord,
              Finish());
}

// With thirty parameters numbered 1 to 30, the value 25 is written and 26 is not, so parameters
// past the twenty-fifth are dropped.
TEST_F(TraceRecordTest, OnlyTheFirstTwentyFiveRecordsAreTraced) {
    HRESULT result = S_OK;
    CMethodTrace::Parameters parameters;
    for (long i = 1; i <= 30; ++i) parameters.push_back(std::make_unique<CTraceParameter>("p", i));
    { CMethodTrace trace(&writer, "Sample", "Many", &result, std::move(parameters)); }
    const std::string trace = Finish();
    EXPECT_NE(std::string::npos, trace.find("Value=\"25\""));
    EXPECT_EQ(std::string::npos, trace.find("Value=\"26\""));
}

// A trace with a null writer writes nothing. The Close record closes the file, and the Initialize
// record after it finds the writer closed and writes nothing, so the file holds only the header
// and CloseRecord.
TEST_F(TraceRecordTest, ARecordMadeWhileTheWriterIsNotOpenWritesNothing) {
    HRESULT result = S_OK;
    { CMethodTrace trace(nullptr, "IIviDriver", "Close", &result, {}); }
    writer.SetCloseAfterCall();
    { CMethodTrace trace(&writer, "IIviDriver", "Close", &result, {}); }
    { CMethodTrace trace(&writer, "IIviDriver", "Initialize", &result, {}); }
    EXPECT_EQ(CTraceWriter::Closed, writer.GetState());
    const std::string closed = MaskVolatile(ReadFileText(file));
    EXPECT_EQ(std::string("<?xml version=\"1.0\"?>\r\n<TraceRecords>\r\n") + CloseRecord, closed);
}

// Each case writes all eight bytes through V_I8 and lets the type choose how many are read, so
// narrower types see the low bytes. For example, VT_UI4 with 0xFFFFFFFF shows "-1", VT_I1 with
// 0xFF shows "255", and VT_UI8 with -1 shows 18446744073709551615. VT_BOOL with 1 shows "true",
// and types without a text show "(unknown)".
TEST(TraceValueTest, ValueTextsAndTypeNames) {
    const struct {
        VARTYPE type;
        LONGLONG bits;
        const char* text;
        const char* typeName;
    } cases[] = {
        {VT_EMPTY, 0, "(empty)", "(unknown)"},
        {VT_NULL, 0, "(null)", "(unknown)"},
        {VT_I2, -2, "-2", "Int16"},
        {VT_I4, -7, "-7", "Int32"},
        {VT_INT, 9, "9", "Int32"},
        {VT_UI4, 0xFFFFFFFF, "-1", "UInt32"},
        {VT_I1, 0xFF, "255", "Char"},
        {VT_UI1, 200, "200", "Byte"},
        {VT_UI2, 0xFFFF, "65535", "UInt16"},
        {VT_I8, -1, "-1", "Int64"},
        {VT_UI8, -1, "18446744073709551615", "UInt64"},
        {VT_BOOL, 1, "true", "Boolean"},
        {VT_BOOL, 0, "false", "Boolean"},
        {VT_ERROR, 0, "(unknown)", "(unknown)"},
        {VT_DATE, 0, "(unknown)", "(unknown)"},
    };
    for (const auto& c : cases) {
        // Labels failures with the expected text; "(unknown)" and "-1" repeat, so the label alone
        // may not identify the case.
        SCOPED_TRACE(c.text);
        VARIANT value;
        ::VariantInit(&value);
        V_VT(&value) = c.type;
        V_I8(&value) = c.bits;
        EXPECT_EQ(c.text, CMethodTrace::ValueText(value));
        EXPECT_EQ(c.typeName, CMethodTrace::DataTypeName(c.type, false));
    }
    VARIANT real;
    ::VariantInit(&real);
    V_VT(&real) = VT_R4;
    V_R4(&real) = 0.1f;
    EXPECT_EQ("0.100000001490116", CMethodTrace::ValueText(real));  // widened to double
    V_VT(&real) = VT_R8;
    // A large double switches to exponent form.
    V_R8(&real) = 1e20;
    EXPECT_EQ("1e+20", CMethodTrace::ValueText(real));
    VARIANT byReference;
    ::VariantInit(&byReference);
    VARIANT target;
    ::VariantInit(&target);
    // A by-reference empty gives "(unknown)", while a by-reference VARIANT gives "(variant)"
    // without its target being shown.
    V_VT(&byReference) = VT_BYREF | VT_EMPTY;
    V_BYREF(&byReference) = &target;
    EXPECT_EQ("(unknown)", CMethodTrace::ValueText(byReference));
    V_VT(&byReference) = VT_BYREF | VT_VARIANT;
    EXPECT_EQ("(variant)", CMethodTrace::ValueText(byReference));
    // A by-reference VARIANT is named "VARIANT", an array type appends "[]", and VT_CY has no name
    // even as an array.
    EXPECT_EQ("VARIANT", CMethodTrace::DataTypeName(VT_BYREF | VT_VARIANT, false));
    EXPECT_EQ("IDispatch[]", CMethodTrace::DataTypeName(VT_DISPATCH, true));
    EXPECT_EQ("(unknown)", CMethodTrace::DataTypeName(VT_CY, true));
}

// A session of COM calls on a simulating driver, traced by the driver's own writer.
TEST(TraceSessionTest, ComCallsOfADriverAndItsChannels) {
    coretest::ComApartment apartment;
    coretest::TemporaryFolder folder;
    coretest::TestDriverObject driver;
    // The driver's state is set directly to initialized and simulating, with no initialize call.
    driver->m_initialized = true;
    driver->m_simulate = true;
    driver->AttachChannels({"OutputChannel1", "OutputChannel2"});
    // The driver owns this writer, so the reference is valid only while driver lives.
    CTraceWriter& writer = *driver->GetTraceWriter();
    coretest::StartTraceInto(writer, folder.File("session.xml"));

    atl::CComPtr<IIviDCPwrOutput> output;
    // GetRepCapItem leaves no record of its own in the file.
    ASSERT_EQ(S_OK, driver->GetRepCapItem(atl::CComBSTR(L"OutputChannel2"), &output));
    EXPECT_EQ(S_OK, output->put_VoltageLevel(5));
    double level = 0;
    EXPECT_EQ(S_OK, output->get_VoltageLevel(&level));
    EXPECT_EQ(static_cast<HRESULT>(0x80047058L), output->get_VoltageLevel(nullptr));  // no record
    auto outputs = driver.Query<IIviDCPwrOutputs>();
    LONG count = 0;
    EXPECT_EQ(S_OK, outputs->get_Count(&count));  // no model set
    atl::CComPtr<IIviDCPwrOutput> item;
    EXPECT_EQ(S_OK, outputs->get_Item(atl::CComBSTR(L"OutputChannel1"), &item));
    // The get_Vendor record made next closes the file, so this trace ends without a Close record.
    writer.SetCloseAfterCall();
    atl::CComBSTR vendor;
    EXPECT_EQ(S_OK, driver.Query<IIviComponentIdentity>()->get_Vendor(&vendor));
    EXPECT_EQ(CTraceWriter::Closed, writer.GetState());
    // The channels are detached before the driver goes out of scope.
    driver->DetachChannels();

    // The file holds five records in call order: put_VoltageLevel, the successful
    // get_VoltageLevel, get_Count, get_Item and get_Vendor.
    EXPECT_EQ(
        "<?xml version=\"1.0\"?>\r\n"
        "<TraceRecords>\r\n"
        "\t<Method Name=\"put_VoltageLevel\" Interface=\"IIviDCPwrOutput\" StartTime=\"*\" Thread=\"*\" "
        "Timestamp=\"*\">\r\n"
        "\t\t<Parameter Name=\"val\" Direction=\"In\" Value=\"5\" DataType=\"Double\"/>\r\n"
        "\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
        "\t\t<Execution ExecutionTime=\"*\"/>\r\n"
        "\t</Method>\r\n"
        "\t<Method Name=\"get_VoltageLevel\" Interface=\"IIviDCPwrOutput\" StartTime=\"*\" Thread=\"*\" "
        "Timestamp=\"*\">\r\n"
        "\t\t<Parameter Name=\"val\" Direction=\"Out\" Value=\"5\" DataType=\"Double\"/>\r\n"
        "\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
        "\t\t<Execution ExecutionTime=\"*\"/>\r\n"
        "\t</Method>\r\n"
        "\t<Method Name=\"get_Count\" Interface=\"IIviDCPwrOutputs\" StartTime=\"*\" Thread=\"*\" "
        "Timestamp=\"*\">\r\n"
        "\t\t<Parameter Name=\"val\" Direction=\"Out\" Value=\"0\" DataType=\"Int32\"/>\r\n"
        "\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
        "\t\t<Execution ExecutionTime=\"*\"/>\r\n"
        "\t</Method>\r\n"
        "\t<Method Name=\"get_Item\" Interface=\"IIviDCPwrOutputs\" StartTime=\"*\" Thread=\"*\" "
        "Timestamp=\"*\">\r\n"
        "\t\t<Parameter Name=\"OutputName\" Direction=\"In\" Value=\"OutputChannel1\" DataType=\"String\"/>\r\n"
        "\t\t<Parameter Name=\"val\" Direction=\"Out\" Value=\"(interface)\" DataType=\"IUnknown\"/>\r\n"
        "\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
        "\t\t<Execution ExecutionTime=\"*\"/>\r\n"
        "\t</Method>\r\n"
        "\t<Method Name=\"get_Vendor\" Interface=\"IIviComponentIdentity\" StartTime=\"*\" Thread=\"*\" "
        "Timestamp=\"*\">\r\n"
        "\t\t<Parameter Name=\"val\" Direction=\"Out\" Value=\"Quorvel\" DataType=\"String\"/>\r\n"
        "\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
        "\t\t<Execution ExecutionTime=\"*\"/>\r\n"
        "\t</Method>\r\n"
        "</TraceRecords>\r\n",
        MaskVolatile(ReadFileText(folder.File("session.xml"))));
}

}  // namespace
