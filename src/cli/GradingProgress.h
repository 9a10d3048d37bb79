#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "cli/ReportWriter.h"
#include "cli/TerminalProgress.h"

namespace sekiran {

// How many files are graded, as a progress line on a terminal.
class GradingProgress : public ReportWriter {
public:
    GradingProgress(std::size_t files, bool terminal, std::ostream& err, const TerminalText& text)
        : files_(files), line_(err, text, terminal)
    {}

    void Add(const FileOutcome&) override
    {
        ++graded_;
        if (line_.Due())
            line_.Show("採点中: " + std::to_string(graded_) + " / " + std::to_string(files_) + " ファイル");
    }
    void Finish() override { line_.Erase(); }

private:
    const std::size_t files_;
    TerminalProgress line_;
    std::size_t graded_ = 0;
};

}  // namespace sekiran
