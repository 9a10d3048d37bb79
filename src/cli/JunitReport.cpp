#include "cli/JunitReport.h"

#include "text/TerminalText.h"

namespace sekiran {

namespace {

// Text fit for an attribute or element: Printable, so that it is well-formed
// UTF-8 without control characters, and with the markup escaped. U+FFFE and
// U+FFFF, which XML cannot carry either, are written as the escapes of their bytes.
std::string XmlText(std::string_view text)
{
    const std::string printable = Printable(text);
    std::string out;
    out.reserve(printable.size());
    for (std::size_t i = 0; i < printable.size(); ++i) {
        switch (const char c = printable[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (printable.compare(i, 3, "\xEF\xBF\xBE") == 0 || printable.compare(i, 3, "\xEF\xBF\xBF") == 0) {
                out += printable[i + 2] == '\xBE' ? "\\xEF\\xBF\\xBE" : "\\xEF\\xBF\\xBF";
                i += 2;
            } else {
                out += c;
            }
        }
    }
    return out;
}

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
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"sekiran-run\"" +
           Attribute("tests", tests_) + Attribute("failures", failures_) + Attribute("errors", errors_) + ">\n";
}

void JunitWriter::Finish()
{
    output_.Write("</testsuites>\n");
    output_.Finish(Header());
}

}  // namespace sekiran
