#pragma once

#include <cstddef>
#include <ostream>

#include "cli/ReportWriter.h"
#include "text/TerminalText.h"

namespace sekiran {

// The `case` and `file` records of each file on standard output, and the
// `total` record at the end.
class RecordsWriter : public ReportWriter {
public:
    // `print`: false when a report takes standard output; the counts are kept all the same.
    RecordsWriter(std::ostream& out, const TerminalText& terminal, bool print = true)
        : out_(out), terminal_(terminal), print_(print)
    {}

    void Add(const FileOutcome& file) override;
    void Finish() override;
    // Whether every case of every file passed.
    bool AllPassed() const { return passed_ == total_; }

private:
    void Flush();

    std::ostream& out_;
    const TerminalText& terminal_;
    bool print_;
    std::size_t passed_ = 0;
    std::size_t total_ = 0;
};

}  // namespace sekiran
