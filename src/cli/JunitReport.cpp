#include "cli/JunitReport.h"

#include "cli/XmlText.h"

namespace sekiran {

namespace {

std::string Attribute(const char* name, std::size_t value)
{
    return std::string(" ") + name + "=\"" + std::to_string(value) + '"';
}

}  // namespace

void JunitWriter::Add(const FileOutcome& file)
{
    const std::string name = XmlText(file.File);
    if (file.Error) {
        ++tests_;
        ++errors_;
        const std::string message = XmlText(*file.Error);
        output_.Write("  <testsuite name=\"" + name + '"' + Attribute("tests", 1) + Attribute("failures", 0) +
                      Attribute("errors", 1) + ">\n" + "    <testcase classname=\"" + name + "\" name=\"read\">\n" +
                      "      <error message=\"" + message + "\">" + message + "</error>\n" +
                      "    </testcase>\n  </testsuite>\n");
        output_.Flush();
        return;
    }
    const std::size_t failed = file.Cases.size() - file.Passed();
    tests_ += file.Cases.size();
    failures_ += failed;
    std::string suite = "  <testsuite name=\"" + name + '"' + Attribute("tests", file.Cases.size()) +
                        Attribute("failures", failed) + Attribute("errors", 0) + ">\n";
    for (const CaseOutcome& c : file.Cases) {
        suite += "    <testcase classname=\"" + name + "\" name=\"" + XmlText(c.Name) + '"';
        if (c.Passed) {
            suite += "/>\n";
            continue;
        }
        const std::string what = XmlText(c.What);
        suite += ">\n      <failure message=\"" + what + "\">" + what + "</failure>\n    </testcase>\n";
    }
    output_.Write(suite + "  </testsuite>\n");
    output_.Flush();
}

std::string JunitWriter::Header() const
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"sekiran-run\"" + Attribute("tests", tests_) +
           Attribute("failures", failures_) + Attribute("errors", errors_) + ">\n";
}

void JunitWriter::Finish()
{
    output_.Write("</testsuites>\n");
    output_.Finish(Header());
}

}  // namespace sekiran
