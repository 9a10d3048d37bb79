#pragma once

#include <stdexcept>

#include "cli/Grading.h"

namespace sekiran {

// A report that could not be written; what() is the message, UTF-8, and
// names the file when the report is one.
class ReportWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One form of the grading report. The grading loop hands it every file's
// outcome in the order of the files on the command line, then Finish once;
// the calls never overlap. A writer that cannot write throws ReportWriteError.
class ReportWriter {
public:
    virtual ~ReportWriter() = default;
    virtual void Add(const FileOutcome& file) = 0;
    virtual void Finish() = 0;
};

}  // namespace sekiran
