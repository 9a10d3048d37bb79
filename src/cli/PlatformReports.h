#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/ScoredReport.h"

namespace sekiran {

// The reports that learning platforms read from a grader for one submission
// (with several files, every case of every file counts). A case whose
// visibility is not `visible` shows the student its name and verdict only.

// Moodle CodeRunner, as a combinator template grader prints it: the fraction
// of the points earned, a table whose first row names its columns (a shown
// case's stones, expectations and what the program left, and what was
// unmet), a prologue naming a file that could not be read, and the epilogue
// CodeRunner's own graders show when a hidden test failed.
class CodeRunnerReport : public ScoredReport {
public:
    CodeRunnerReport(std::string path, const CaseTable& cases) : ScoredReport(std::move(path), cases, false) {}

private:
    void AddEntry(const Entry& entry) override;
    void AddReadError(const FileOutcome& file) override;
    std::string Head() const override;
    std::string Tail() const override;

    std::string prologue_;
    bool hiddenFailed_ = false;
};

// Moodle VPL's evaluation text: a comment line per case, a comment block
// per failed case, and the grade last: the points earned, or with
// `gradeMax` (thousandths, VPL's VPL_GRADEMAX) the points earned over all
// points times it.
class VplReport : public ScoredReport {
public:
    VplReport(std::string path, const CaseTable& cases, std::optional<std::uint64_t> gradeMax)
        : ScoredReport(std::move(path), cases, true), gradeMax_(gradeMax)
    {}

private:
    void AddEntry(const Entry& entry) override;
    std::string Tail() const override;

    std::optional<std::uint64_t> gradeMax_;
};

// PrairieLearn's external grader results.json: gradable, the score from 0
// to 1 and a test per case; a file that could not be read makes the
// submission not gradable, with the reader's message in format_errors.
class PrairieLearnReport : public ScoredReport {
public:
    PrairieLearnReport(std::string path, const CaseTable& cases) : ScoredReport(std::move(path), cases, false) {}

private:
    void AddEntry(const Entry& entry) override;
    void AddReadError(const FileOutcome& file) override;
    std::string Head() const override;
    std::string Tail() const override;

    std::string formatErrors_;
};

}  // namespace sekiran
