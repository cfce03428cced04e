/*
 * Gives the trace tests a uniquely named scratch folder that is emptied and removed at the end of
 * its scope, a guard that switches the process's current directory and restores it, binary
 * whole-file reading, masking of run-dependent attribute values, and a one-call start of a writer
 * on a named file.
 */
#include "TraceTestSupport.h"
#include <windows.h>
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>

namespace coretest {

TemporaryFolder::TemporaryFolder() {
    char base[MAX_PATH + 1] = {};
    ::GetTempPathA(MAX_PATH, base);
    // The process id keeps parallel test processes apart and the atomically incremented static
    // counter keeps folders of one process apart: process 4321's third folder ends in
    // qvtrace_4321_3.
    static LONG counter = 0;
    m_path = std::string(base) + "qvtrace_" + std::to_string(::GetCurrentProcessId()) + '_' +
             std::to_string(::InterlockedIncrement(&counter));
    ::CreateDirectoryA(m_path.c_str(), nullptr);
}

TemporaryFolder::~TemporaryFolder() {
    // Files and folders below, deepest first.
    std::string pattern = m_path + "\\*";
    // folders is both the work list and the record of every folder found, filled breadth-first;
    // files are deleted as they are met, and the reverse pass then removes each folder before its
    // parent.
    std::vector<std::string> folders{m_path};
    for (std::size_t i = 0; i < folders.size(); ++i) {
        WIN32_FIND_DATAA found;
        HANDLE search = ::FindFirstFileA((folders[i] + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            const std::string path = folders[i] + '\\' + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                folders.push_back(path);
            else
                ::DeleteFileA(path.c_str());
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) ::RemoveDirectoryA(folder->c_str());
}

CurrentDirectory::CurrentDirectory(const std::string& folder) {
    char previous[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryA(MAX_PATH, previous);
    m_previous = previous;
    ::SetCurrentDirectoryA(folder.c_str());
}

CurrentDirectory::~CurrentDirectory() { ::SetCurrentDirectoryA(m_previous.c_str()); }

std::string ReadFileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string MaskVolatile(std::string trace) {
    for (const char* name : {" StartTime=\"", " Thread=\"", " Timestamp=\"", " ExecutionTime=\""}) {
        const std::string marker = name;
        std::string masked;
        std::size_t copied = 0;
        // Copies up to each opening quote, adds one '*', and resumes at the closing quote, so
        // Thread="1234" becomes Thread="*"; a marker with no closing quote ends that attribute's
        // pass, and the rest is copied unmasked.
        for (std::size_t at = trace.find(marker); at != std::string::npos; at = trace.find(marker, copied)) {
            const std::size_t start = at + marker.size();
            const std::size_t end = trace.find('"', start);
            if (end == std::string::npos) break;
            masked.append(trace, copied, start - copied).append(1, '*');
            copied = end;
        }
        masked.append(trace, copied, std::string::npos);
        trace.swap(masked);
    }
    return trace;
}

void StartTraceInto(CTraceWriter& writer, const std::string& file) {
    writer.SetTraceName(file);
    writer.RequestTrace();
    // A failed ASSERT returns only from this helper; the calling test goes on.
    ASSERT_EQ(S_OK, writer.StartTracing("QuorvelStrovi"));
    ASSERT_EQ(CTraceWriter::Open, writer.GetState());
}

}  // namespace coretest
