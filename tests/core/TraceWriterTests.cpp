// The trace writer: when a file opens and under which name, the style-sheet line, the size limit
// and the save interval, the end of the file after Close's record or when the trace request is
// taken back, and the refusals of StartTracing.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>
#include "CoreTestSupport.h"
#include "TraceTestSupport.h"
#include "core/MethodTrace.h"
#include "core/TraceWriter.h"

namespace {

using coretest::CurrentDirectory;
using coretest::ReadFileText;

// Constructing and destroying a CMethodTrace inside this call is how the tests make one method
// record for member, with an S_OK result and no arguments.
void Record(CTraceWriter& writer, const char* member) {
    HRESULT result = S_OK;
    CMethodTrace trace(&writer, "IIviDriver", member, &result, {});
}

void CloseRecord(CTraceWriter& writer) {
    // The tests mark the call as the closing one before the Close record, and then expect the
    // document to be ended and the file released once that record is done.
    writer.SetCloseAfterCall();
    Record(writer, "Close");
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search resumes one character after each match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void MakeFile(const std::string& path, std::string_view text = {}) {
    // CREATE_ALWAYS replaces any existing file, so a name can be marked taken with known content;
    // the handle is closed before returning, so the name is free for the writer to open.
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << path;
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

// The driver's own trace names in the folder, without their ending, of count seconds in a row from
// the given number of seconds ahead: "QuorvelStrovi_" and the local time. One reading of the clock
// serves them all.
std::vector<std::string> Stems(const coretest::TemporaryFolder& folder, int ahead, int count) {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    FILETIME calendar{};
    ::SystemTimeToFileTime(&now, &calendar);
    std::vector<std::string> stems;
    for (int second = ahead; second < ahead + count; ++second) {
        ULARGE_INTEGER ticks{};
        ticks.LowPart = calendar.dwLowDateTime;
        ticks.HighPart = calendar.dwHighDateTime;
        // FILETIME counts 100-nanosecond units, so 10000000 is one second; adding in ticks rather
        // than to SYSTEMTIME fields carries over, so 23:59:59 plus one second becomes 00:00:00 of
        // the next day.
        ticks.QuadPart += static_cast<unsigned long long>(second) * 10000000;
        const FILETIME shifted{ticks.LowPart, ticks.HighPart};
        SYSTEMTIME time{};
        ::FileTimeToSystemTime(&shifted, &time);
        char stamp[32] = {};
        // Zero-padded fields make stems sort in time order as plain strings, and the clock wait in
        // the ERROR_FILE_EXISTS test depends on that.
        std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u_%02u-%02u-%02u", time.wYear, time.wMonth, time.wDay,
                      time.wHour, time.wMinute, time.wSecond);
        stems.push_back(folder.File(std::string("QuorvelStrovi_") + stamp));
    }
    return stems;
}

// Members are constructed in declaration order and destroyed in reverse, so the writer, which may
// hold a file in folder, goes first and apartment goes last.
class TraceWriterTest : public ::testing::Test {
protected:
    coretest::ComApartment apartment;
    coretest::TemporaryFolder folder;
    CTraceWriter writer;
};

TEST_F(TraceWriterTest, NothingOpensUntilATraceIsRequested) {
    EXPECT_EQ(CTraceWriter::Closed, writer.GetState());
    EXPECT_EQ(1000000, writer.GetTraceSizeMax());
    EXPECT_EQ(10, writer.GetTraceArraySizeMax());
    EXPECT_EQ(1, writer.GetTraceSaveInterval());
    EXPECT_FALSE(writer.IsTraceArray());
    CurrentDirectory inFolder(folder.Path());
    // Without RequestTrace, StartTracing succeeds but opens nothing, and a recorded call then
    // writes nothing; the current directory is the test folder, so any file named after the
    // identifier would be found by the *.xml search.
    EXPECT_EQ(S_OK, writer.StartTracing("QuorvelStrovi"));
    EXPECT_EQ(CTraceWriter::Closed, writer.GetState());
    Record(writer, "Reset");
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((folder.Path() + "\\*.xml").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, search);
    if (search != INVALID_HANDLE_VALUE) ::FindClose(search);
}

TEST_F(TraceWriterTest, FileNamesFollowTheTraceNameOrTheIdentifierAndTheStartTime) {
    CurrentDirectory inFolder(folder.Path());
    const struct {
        const char* traceName;
        std::string file;
    } cases[] = {
        {"mytrace", folder.File("mytrace.xml")},
        {"run.log", folder.File("run.log")},
        {"", ""},  // the identifier and the local time
    };
    const std::string absolute = folder.File("absolute.trace");
    // One writer serves every case, so each Close record must leave it ready for the next
    // RequestTrace and StartTracing; a name without an ending gets .xml, and a relative name
    // resolves against the current directory.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.traceName);
        writer.SetTraceName(c.traceName);
        writer.RequestTrace();
        ASSERT_EQ(S_OK, writer.StartTracing("QuorvelStrovi"));
        const std::string opened = writer.GetFileName();
        if (!c.file.empty()) {
            EXPECT_EQ(c.file, opened);
        } else {
            const std::string prefix = folder.File("QuorvelStrovi_");
            ASSERT_EQ(prefix, opened.substr(0, prefix.size()));
            const std::string stamp = opened.substr(prefix.size());
            // Only length and separator positions are checked because the test cannot know the
            // writer's second: YYYY-MM-DD_HH-MM-SS.xml has 23 characters, with '-' at 4, '_' at 10
            // and .xml from 19.
            ASSERT_EQ(std::string("YYYY-MM-DD_HH-MM-SS.xml").size(), stamp.size()) << stamp;
            EXPECT_EQ("-", stamp.substr(4, 1));
            EXPECT_EQ("_", stamp.substr(10, 1));
            EXPECT_EQ(".xml", stamp.substr(19));
        }
        CloseRecord(writer);
        EXPECT_TRUE(EndsWith(ReadFileText(opened), "</TraceRecords>\r\n"));
    }
    // There is no new RequestTrace, so the request is expected to outlast the Close record; an
    // absolute name is used unchanged.
    writer.SetTraceName(absolute);
    ASSERT_EQ(S_OK, writer.StartTracing("QuorvelStrovi"));
    EXPECT_EQ(absolute, writer.GetFileName());
    CloseRecord(writer);
}

TEST_F(TraceWriterTest, TheDriversOwnNameTakesTheFirstFreeCounterWhereATraceNameReplacesItsFile) {
    const struct {
        std::vector<std::string> taken;
        std::string chosen;
    } cases[] = {
        {{}, ".xml"},
        {{".xml"}, "_2.xml"},
        {{".xml", "_2.xml"}, "_3.xml"},
        {{".xml", "_3.xml"}, "_2.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // A fresh folder for each case keeps files taken in one case from changing the next case's
        // choice.
        coretest::TemporaryFolder caseFolder;
        CurrentDirectory inFolder(caseFolder.Path());
        // Taken in this second and the next, so whichever the writer reads.
        const std::vector<std::string> stems = Stems(caseFolder, 0, 2);
        for (const std::string& stem : stems)
            for (const std::string& ending : c.taken) MakeFile(stem + ending, "taken");
        writer.RequestTrace();
        ASSERT_EQ(S_OK, writer.StartTracing("QuorvelStrovi"));
        const std::string opened = writer.GetFileName();
        // Either stem can be right because the writer reads the clock after Stems did, and the
        // second may have turned over in between.
        EXPECT_TRUE(opened == stems[0] + c.chosen || opened == stems[1] + c.chosen) << opened;
        CloseRecord(writer);
        EXPECT_TRUE(EndsWith(ReadFileText(opened), "</TraceRecords>\r\n"));
        // The taken files keep their content, which shows the writer skipped those names rather
        // than overwriting them.
        for (const std::string& stem : stems)
            for (const std::string& ending : c.taken) EXPECT_EQ("taken", ReadFileText(stem + ending));
    }

    const std::string given = folder.File("given.xml");
    MakeFile(given, "taken");
    // With an explicit trace name there is no counter search: the existing file is replaced, so
    // its text begins with the XML declaration.
    coretest::StartTraceInto(writer, given);
    CloseRecord(writer);
    EXPECT_EQ(0u, ReadFileText(given).find("<?xml version=\"1.0\"?>\r\n"));
}

TEST_F(TraceWriterTest, WhenEveryNameOfTheSecondIsTakenTheDriversOwnFileCannotBeMade) {
    CurrentDirectory inFolder(folder.Path());
    writer.RequestTrace();
    // Making the names may take longer than a second: they are made for a second ahead, which the
    // writer must then start in; further ahead when the clock outran the making.
    for (int ahead = 1; ahead <= 8; ahead *= 2) {
        // Every name of the chosen second is made, from the plain .xml through counters 2 to
        // StampedNameLimit, so each name the writer may try in that second is taken.
        const std::string stem = Stems(folder, ahead, 1).front();
        MakeFile(stem + ".xml");
        for (int counter = 2; counter <= CTraceWriter::StampedNameLimit; ++counter)
            MakeFile(stem + '_' + std::to_string(counter) + ".xml");
        while (Stems(folder, 0, 1).front() < stem) ::Sleep(10);
        const HRESULT result = writer.StartTracing("QuorvelStrovi");
        // If the clock left the second before StartTracing returned, the writer may have read a
        // later, free second and opened a file there; that file is closed and the next try goes
        // twice as far ahead, up to 8 seconds.
        if (Stems(folder, 0, 1).front() != stem) {
            writer.CloseTraceFile();
            continue;
        }
        EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_EXISTS), result);
        EXPECT_EQ(CTraceWriter::Closed, writer.GetState());
        const std::string next = stem + '_' + std::to_string(CTraceWriter::StampedNameLimit + 1) + ".xml";
        // The counter one past the limit must not have been created, because the search stops at
        // StampedNameLimit.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(next.c_str()));
        return;
    }
    FAIL() << "the clock outran every try";
}

TEST_F(TraceWriterTest, AFileThatCannotBeMadeIsTheResultAndAnOpenWriterRefusesToStartAgain) {
    const struct {
        std::string traceName;
        const char* identifier;
    } cases[] = {
        {folder.File("missing\\trace.xml"), "QuorvelStrovi"},
        {"", "missing\\QuorvelStrovi"},  // a failure other than a taken name ends the search
    };
    CurrentDirectory inFolder(folder.Path());
    writer.RequestTrace();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        writer.SetTraceName(c.traceName);
        // Both names point into a folder that does not exist, so creating the file fails with the
        // path error itself rather than a taken name, and the writer stays Closed.
        EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), writer.StartTracing(c.identifier));
        EXPECT_EQ(CTraceWriter::Closed, writer.GetState());
    }
    coretest::StartTraceInto(writer, folder.File("first.xml"));
    // A second StartTracing while a file is Open is refused with E_UNEXPECTED, and first.xml stays
    // open for the Close record to end.
    EXPECT_EQ(E_UNEXPECTED, writer.StartTracing("QuorvelStrovi"));
    CloseRecord(writer);
}

TEST_F(TraceWriterTest, TakingTheRequestBackEndsTheDocumentAndFreesTheFile) {
    writer.CancelTraceRequest();  // nothing requested
    EXPECT_FALSE(writer.IsTraceRequested());
    EXPECT_EQ(CTraceWriter::Closed, writer.GetState());
    // Requested, no file open: the state of every traced object after Close.
    writer.RequestTrace();
    writer.CancelTraceRequest();
    EXPECT_FALSE(writer.IsTraceRequested());
    EXPECT_EQ(CTraceWriter::Closed, writer.GetState());
    const std::string file = folder.File("cancelled.xml");
    coretest::StartTraceInto(writer, file);
    Record(writer, "Reset");
    // Taking the request back after one record must end the Method element and the document at
    // once, not at a later call.
    writer.CancelTraceRequest();
    EXPECT_FALSE(writer.IsTraceRequested());
    EXPECT_EQ(CTraceWriter::Closed, writer.GetState());
    const std::string text = ReadFileText(file);
    EXPECT_TRUE(EndsWith(text, "\t</Method>\r\n</TraceRecords>\r\n")) << text;
    // The handle is gone: the file can be replaced at once.
    EXPECT_TRUE(::DeleteFileA(file.c_str()));

    // An Initialize that fails after tracing started closes its file the same way.
    coretest::StartTraceInto(writer, file);
    // Closing when no record was written leaves the self-closed root element.
    writer.CloseTraceFile();
    EXPECT_EQ("<?xml version=\"1.0\"?>\r\n<TraceRecords/>\r\n", ReadFileText(file));
    // Reusing the same name right away checks that CloseTraceFile also released the file.
    coretest::StartTraceInto(writer, file);
    CloseRecord(writer);
}

TEST_F(TraceWriterTest, TheSizeLimitStopsRecordsAtTheFirstSaveAboveIt) {
    const std::string file = folder.File("limited.xml");
    // A limit of zero is exceeded by any saved size.
    writer.SetTraceSizeMax(0);
    coretest::StartTraceInto(writer, file);
    Record(writer, "Reset");  // the first record is saved (none was before) and the file is too large
    EXPECT_EQ(CTraceWriter::Stopped, writer.GetState());
    Record(writer, "ResetWithDefaults");
    // Once the writer is Stopped, the ResetWithDefaults record is dropped and the Close record
    // adds no Method but still ends the document, so one Method is counted.
    CloseRecord(writer);
    const std::string text = ReadFileText(file);
    EXPECT_EQ(1u, Count(text, "<Method "));
    EXPECT_TRUE(EndsWith(text, "\t</Method>\r\n</TraceRecords>\r\n"));

    // A stopped file still open when tracing starts again is ended, not left open.
    writer.SetTraceSaveInterval(0);
    coretest::StartTraceInto(writer, file);
    Record(writer, "Reset");
    ASSERT_EQ(CTraceWriter::Stopped, writer.GetState());
    const std::string next = folder.File("next.xml");
    coretest::StartTraceInto(writer, next);
    // Starting into next must first end the stopped file; the delete then confirms that its handle
    // was closed.
    EXPECT_TRUE(EndsWith(ReadFileText(file), "\t</Method>\r\n</TraceRecords>\r\n"));
    EXPECT_TRUE(::DeleteFileA(file.c_str()));
    CloseRecord(writer);

    writer.SetTraceSizeMax(-1);  // a negative limit never applies
    coretest::StartTraceInto(writer, file);
    Record(writer, "Reset");
    EXPECT_EQ(CTraceWriter::Open, writer.GetState());
    CloseRecord(writer);
}

TEST_F(TraceWriterTest, TheSaveIntervalDecidesWhenTheLimitIsChecked) {
    // The limit lies between the size after one record and the size after two.
    CTraceWriter probe;
    coretest::StartTraceInto(probe, folder.File("probe.xml"));
    Record(probe, "Reset");
    // The size is measured on a separate writer, so it covers the header and one Reset record
    // written the same way the real cases write them.
    const long oneRecord = static_cast<long>(ReadFileText(folder.File("probe.xml")).size());
    CloseRecord(probe);

    const struct {
        long interval;
        std::size_t records;
    } cases[] = {
        {0, 2},  // every record is saved: the second one stops the writer
        {1, 4},  // only the first record of the minute is saved
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        CTraceWriter saving;
        saving.SetTraceSaveInterval(c.interval);
        saving.SetTraceSizeMax(oneRecord + 20);
        const std::string file = folder.File("interval" + std::to_string(c.interval) + ".xml");
        coretest::StartTraceInto(saving, file);
        // With interval 0, the second Reset's save exceeds the limit, so the writer stops and the
        // third Reset and Close add no Method, leaving 2. With interval 1, only the first save
        // happens, the size is never checked above the limit, and the three Resets plus Close give
        // 4.
        for (const char* member : {"Reset", "Reset", "Reset"}) Record(saving, member);
        CloseRecord(saving);
        EXPECT_EQ(c.records, Count(ReadFileText(file), "<Method "));
    }
}

// The style sheets live in the IVI components folder of the driver's company.
class TraceStyleSheetTest : public TraceWriterTest {
protected:
    void SetUp() override {
        // Points the IVI root value under HKEY_LOCAL_MACHINE at a folder inside the test folder
        // and saves any earlier value for TearDown; creating the key needs write access there, and
        // the test fails at this ASSERT without it.
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\IVI", 0, nullptr, 0,
                                                   KEY_READ | KEY_WRITE, nullptr, &m_key, nullptr));
        DWORD size = sizeof m_previous;
        m_hadPrevious = ::RegQueryValueExA(m_key, "IviStandardRootDir", nullptr, nullptr,
                                           reinterpret_cast<BYTE*>(m_previous), &size) == ERROR_SUCCESS;
        const std::string root = folder.File("ivi");
        ::RegSetValueExA(m_key, "IviStandardRootDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(root.c_str()),
                         static_cast<DWORD>(root.size() + 1));
        ::CreateDirectoryA(root.c_str(), nullptr);
        ::CreateDirectoryA((root + "\\Components").c_str(), nullptr);
        // Only Components is created here; the tests create the company and shared folders step by
        // step to change which one exists.
        companyFolder = root + "\\Components\\Quorvel";
        sharedFolder = root + "\\Components\\Ferncastle";
    }
    void TearDown() override {
        // Puts back the earlier value, or removes the one SetUp wrote when there was none before.
        if (m_hadPrevious)
            ::RegSetValueExA(m_key, "IviStandardRootDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(m_previous),
                             static_cast<DWORD>(::strlen(m_previous) + 1));
        else
            ::RegDeleteValueA(m_key, "IviStandardRootDir");
        ::RegCloseKey(m_key);
    }
    std::string StyleSheetLine(const std::string& transform) {
        writer.SetTraceTransform(transform);
        const std::string file = folder.File("styled.xml");
        coretest::StartTraceInto(writer, file);
        CloseRecord(writer);
        const std::string text = ReadFileText(file);
        // Returns the second line, the one after the XML declaration: the style-sheet line when
        // one is written, otherwise the root's opening tag.
        const std::size_t start = text.find("\r\n") + 2;
        return text.substr(start, text.find("\r\n", start) - start);
    }

    std::string companyFolder;
    std::string sharedFolder;

private:
    HKEY m_key = nullptr;
    char m_previous[MAX_PATH + 1] = {};
    bool m_hadPrevious = false;
};

TEST_F(TraceStyleSheetTest, TheLineNamesAStyleSheetThatExistsAndIsLeftOutOtherwise) {
    EXPECT_EQ("<TraceRecords>", StyleSheetLine(""));  // none anywhere

    ::CreateDirectoryA(sharedFolder.c_str(), nullptr);
    MakeFile(sharedFolder + "\\trace.xslt");
    EXPECT_EQ("<?xml-stylesheet type=\"text/xsl\" href=\"file:\\\\" + sharedFolder + "\\trace.xslt\"?>",
              StyleSheetLine(""));

    ::CreateDirectoryA(companyFolder.c_str(), nullptr);  // the company's folder, when it exists, is the one
    // The shared folder's trace.xslt no longer counts and the company folder holds no style sheet
    // yet, so the line is left out.
    EXPECT_EQ("<TraceRecords>", StyleSheetLine(""));
    MakeFile(companyFolder + "\\mine.xslt");
    // A bare name is looked up as name.xslt in the company folder, so "mine" becomes
    // companyFolder\mine.xslt.
    EXPECT_EQ("<?xml-stylesheet type=\"text/xsl\" href=\"file:\\\\" + companyFolder + "\\mine.xslt\"?>",
              StyleSheetLine("mine"));
    EXPECT_EQ(companyFolder + "\\mine.xslt", writer.GetTraceTransform());  // the resolved path is kept
    const std::string elsewhere = folder.File("own & style.xsl");
    MakeFile(elsewhere);
    // A full path is used as it stands, with its spaces and '&' unescaped in the href.
    EXPECT_EQ("<?xml-stylesheet type=\"text/xsl\" href=\"file:\\\\" + elsewhere + "\"?>", StyleSheetLine(elsewhere));
}

}  // namespace
