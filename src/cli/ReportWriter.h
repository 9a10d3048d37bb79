#pragma once

#include "cli/Grading.h"
#include "cli/ReportWriteError.h"

namespace sekiran {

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
