#pragma once
// Helpers of the trace tests: a folder of their own for trace files, that folder as the current
// directory, the text of a file, and the text of a trace with what changes from run to run (times,
// thread, counter) masked.
#include <string>
#include "core/TraceWriter.h"

namespace coretest {

// A new folder under the temporary folder, removed with its files at the end of the scope.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::string& Path() const noexcept { return m_path; }
    std::string File(const std::string& name) const { return m_path + '\\' + name; }

private:
    std::string m_path;
};

// Runs with the folder as the current directory, where the driver's own trace names go.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& folder);
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;
    ~CurrentDirectory();

private:
    std::string m_previous;
};

// The bytes of a file; "" when it cannot be read.
std::string ReadFileText(const std::string& path);

// The values of StartTime, Thread, Timestamp and ExecutionTime replaced by "*".
std::string MaskVolatile(std::string trace);

// A writer tracing into the file, started with the driver's identifier.
void StartTraceInto(CTraceWriter& writer, const std::string& file);

}  // namespace coretest
