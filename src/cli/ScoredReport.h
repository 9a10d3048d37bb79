#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/CasesFile.h"
#include "cli/ReportOutput.h"
#include "cli/ReportWriter.h"

namespace sekiran {

// A report that lists every case of every file, an unreadable file's cases
// as failed with the reader's message, written as the grading goes to
// `path` (see ReportOutput). The forms below say how one case, the head and
// the tail look.
class ScoredReport : public ReportWriter {
public:
    // `inOrder`: the form writes its head before the first case.
    ScoredReport(std::string path, const CaseTable& cases, bool inOrder)
        : output_(std::move(path), inOrder), cases_(cases)
    {}

    void Add(const FileOutcome& file) override;
    void Finish() override;

protected:
    // One case: its number from 1 in the report, "FILE: NAME", and how it went.
    struct Entry {
        std::size_t Number;
        std::string Name;
        const CaseView& Case;
        const CaseOutcome* Outcome;    // null when the file could not be read
        const std::string* ReadError;  // the reader's message then

        bool Passed() const { return Outcome && Outcome->Passed; }
        // What went wrong: what was unmet, or the reader's message.
        const std::string& What() const { return Outcome ? Outcome->What : *ReadError; }
    };
    virtual void AddEntry(const Entry& entry) = 0;
    // A file that could not be read, before its entries.
    virtual void AddReadError(const FileOutcome&) {}
    // Called at the end, after the last entry.
    virtual std::string Head() const { return {}; }
    virtual std::string Tail() const { return {}; }

    void Write(std::string_view bytes) { output_.Write(bytes); }
    std::size_t Entries() const { return entries_; }
    // The points of the passed cases, and of all of them, in thousandths.
    std::uint64_t Score() const { return score_; }
    std::uint64_t MaxScore() const { return maxScore_; }
    // Since the report was begun, at the start of the grading.
    std::chrono::steady_clock::duration Elapsed() const { return std::chrono::steady_clock::now() - start_; }

private:
    ReportOutput output_;
    const CaseTable& cases_;
    std::size_t entries_ = 0;
    std::uint64_t score_ = 0;
    std::uint64_t maxScore_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Gradescope's results.json: the total score and the grading's time, and
// one test per case with its score, max_score, status, output (what was
// unmet, or the reader's message) and its visibility when it is not visible.
class GradescopeReport : public ScoredReport {
public:
    GradescopeReport(std::string path, const CaseTable& cases) : ScoredReport(std::move(path), cases, false) {}

private:
    void AddEntry(const Entry& entry) override;
    std::string Head() const override;
    std::string Tail() const override;
};

// TAP version 13: the plan, then "ok N - FILE: NAME" or "not ok", a failed
// case followed by YAML diagnostics with the message and what was got and wanted.
class TapReport : public ScoredReport {
public:
    TapReport(std::string path, const CaseTable& cases, std::size_t files);

private:
    void AddEntry(const Entry& entry) override;
};

}  // namespace sekiran
