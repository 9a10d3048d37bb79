#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "cli/ReportWriter.h"
#include "cli/TerminalProgress.h"

namespace sekiran {

// How many files are graded, as a progress line on a terminal. Its writer
// Before() goes first among the writers: it clears the line before the
// others write, and this one, last, shows it again below what they wrote.
class GradingProgress : public ReportWriter {
public:
    // `sharesTerminal`: what the other writers write may reach the terminal
    // (standard output is one), so the line is cleared before each file.
    GradingProgress(std::size_t files, bool terminal, bool sharesTerminal, std::ostream& err, const TerminalText& text)
        : files_(files), line_(err, text, terminal), before_(line_, sharesTerminal)
    {}

    ReportWriter& Before() { return before_; }

    void Add(const FileOutcome&) override
    {
        ++graded_;
        if (line_.Due())
            line_.Show("採点中: " + std::to_string(graded_) + " / " + std::to_string(files_) + " ファイル");
        else
            line_.Restore();
    }
    void Finish() override { line_.Erase(); }

private:
    class Clearing : public ReportWriter {
    public:
        Clearing(TerminalProgress& line, bool clears) : line_(line), clears_(clears) {}
        void Add(const FileOutcome&) override
        {
            if (clears_)
                line_.Clear();
        }
        void Finish() override { line_.Erase(); }

    private:
        TerminalProgress& line_;
        const bool clears_;
    };

    const std::size_t files_;
    TerminalProgress line_;
    Clearing before_;
    std::size_t graded_ = 0;
};

}  // namespace sekiran
