#pragma once

#include <cstddef>
#include <string>

#include "cli/ReportOutput.h"
#include "cli/ReportWriter.h"

namespace sekiran {

// The outcomes as a JUnit XML document in UTF-8: one testsuite per file, one
// testcase per case, a failure element carrying what was unmet, and an
// unreadable file as one testcase with an error element. Written as the
// grading goes to `path` (see ReportOutput); the header with the sums
// comes first at the end.
class JunitWriter : public ReportWriter {
public:
    explicit JunitWriter(std::string path) : output_(std::move(path), false) {}

    void Add(const FileOutcome& file) override;
    void Finish() override;

private:
    std::string Header() const;

    ReportOutput output_;
    std::size_t tests_ = 0;
    std::size_t failures_ = 0;
    std::size_t errors_ = 0;
};

}  // namespace sekiran
