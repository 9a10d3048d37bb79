#pragma once

#include <cstddef>
#include <string>

#include "cli/ReportWriter.h"

namespace sekiran {

// The outcomes as a JUnit XML document in UTF-8: one testsuite per file, one
// testcase per case, a failure element carrying what was unmet, and an
// unreadable file as one testcase with an error element. The document is
// written to `path` at the end, whole.
class JunitWriter : public ReportWriter {
public:
    explicit JunitWriter(std::string path) : path_(std::move(path)), suites_(HeaderRoom, ' ') {}

    void Add(const FileOutcome& file) override;
    void Finish() override;
    // The document of the files added so far; Finish writes it.
    std::string Document() const;
    const std::string& Path() const { return path_; }

private:
    // More than the longest header, with three counts of 20 digits (162 bytes).
    static constexpr std::size_t HeaderRoom = 192;

    std::string Header() const;
    std::string& Complete(std::string& suites) const;

    std::string path_;
    std::string suites_;
    std::size_t tests_ = 0;
    std::size_t failures_ = 0;
    std::size_t errors_ = 0;
};

}  // namespace sekiran
