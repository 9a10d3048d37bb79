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
    explicit JunitWriter(std::string path) : path_(std::move(path)) {}

    void Add(const FileOutcome& file) override;
    void Finish() override;
    // The document of the files added so far.
    std::string Document() const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string suites_;
    std::size_t tests_ = 0;
    std::size_t failures_ = 0;
    std::size_t errors_ = 0;
};

}  // namespace sekiran
