#pragma once

#include <string>
#include <string_view>

#include "cli/CasesFile.h"
#include "cli/ReportWriter.h"

namespace sekiran {

// A report that lists every case of every file, an unreadable file's cases
// as failed with the reader's message, and is written to `path` whole at the
// end. The forms below say how one case and the whole look.
class ScoredReport : public ReportWriter {
public:
    ScoredReport(std::string path, const CaseTable& cases) : path_(std::move(path)), cases_(cases) {}

    void Add(const FileOutcome& file) override;
    void Finish() override;
    // The document of the files added so far.
    virtual std::string Document() const = 0;

protected:
    // One case: its number from 1 in the report, "FILE: NAME", and how it went.
    struct Entry {
        std::size_t Number;
        std::string Name;
        const CaseView& Case;
        const CaseOutcome* Outcome;        // null when the file could not be read
        const std::string* ReadError;      // the reader's message then
    };
    virtual void AddEntry(const Entry& entry) = 0;

private:
    std::string path_;
    const CaseTable& cases_;
    std::size_t entries_ = 0;
};

// Gradescope's results.json: the total score, and one test per case with its
// score, max_score, status and output (what was unmet, or the reader's message).
class GradescopeReport : public ScoredReport {
public:
    using ScoredReport::ScoredReport;
    std::string Document() const override;

private:
    void AddEntry(const Entry& entry) override;

    std::string tests_;
    std::uint64_t score_ = 0;
};

// TAP version 13: the plan, then "ok N - FILE: NAME" or "not ok", a failed
// case followed by YAML diagnostics with the message and what was got and wanted.
class TapReport : public ScoredReport {
public:
    using ScoredReport::ScoredReport;
    std::string Document() const override;

private:
    void AddEntry(const Entry& entry) override;

    std::string lines_;
    std::size_t count_ = 0;
};

}  // namespace sekiran
