#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/Descriptor.h"
#include "files/FileError.h"
#include "files/ReplaceFile.h"

namespace sekiran {

// Where a report's bytes go, so that a report of any size is written as the
// grading goes and none is held whole. A report named "-", or by a name of
// standard output's own file (/dev/stdout, /proc/self/fd/1), goes to
// standard output; a pipe, a terminal or a device is written straight;
// anything else is a file, replaced whole at the end as a saved program is.
// Links are followed, and planted pipes refused, as the safe save does (see
// OpenWriteTarget) for every kind of target.
class ReportOutput {
public:
    enum class Kind { StandardOutput, Stream, File };

    // What `name` would be written to, looking only; an error is found when writing.
    static Kind KindOf(const std::string& name);

    // `inOrder`: the report writes its head first, so a stream need wait for
    // nothing. Otherwise its bytes wait in an unnamed temporary file until
    // Finish gives the head.
    ReportOutput(std::string name, bool inOrder);

    Kind Where() const { return kind_; }
    // Each throws ReportWriteError.
    void Write(std::string_view bytes);
    // Hands the bytes written so far to a stream they go to straight, so
    // that its reader sees them now.
    void Flush();
    // Writes `head` before everything written, then completes the report.
    void Finish(std::string_view head = {});

private:
    void Drain();
    void WriteToSpool(std::string_view bytes);
    [[noreturn]] void Fail(const FileError& error) const;

    std::string name_;
    Kind kind_;
    int destination_ = -1;  // standard output or the stream; none for a file
    Descriptor stream_;
    Descriptor spool_;  // the bytes that wait for the head, when they must
    std::string spoolFolder_;
    std::uint64_t spoolSize_ = 0;
    std::string buffer_;
};

// Makes `content` the whole report file `path`, as a saved program is
// replaced, warning when no copy of its old content can be kept. Throws
// ReportWriteError naming the file.
void ReplaceReportFile(const std::string& path, const FileContent& content);

}  // namespace sekiran
