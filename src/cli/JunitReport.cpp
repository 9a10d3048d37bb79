#include "cli/JunitReport.h"

#include "cli/FileMessage.h"
#include "files/FileError.h"
#include "files/ReplaceFile.h"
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
        suites_ += "  <testsuite name=\"" + name + '"' + Attribute("tests", 1) + Attribute("failures", 0) +
                   Attribute("errors", 1) + ">\n" + "    <testcase classname=\"" + name + "\" name=\"read\">\n" +
                   "      <error message=\"" + message + "\">" + message + "</error>\n" +
                   "    </testcase>\n  </testsuite>\n";
        return;
    }
    const std::size_t failed = file.Cases.size() - file.Passed();
    tests_ += file.Cases.size();
    failures_ += failed;
    suites_ += "  <testsuite name=\"" + name + '"' + Attribute("tests", file.Cases.size()) +
               Attribute("failures", failed) + Attribute("errors", 0) + ">\n";
    for (const CaseOutcome& c : file.Cases) {
        suites_ += "    <testcase classname=\"" + name + "\" name=\"" + XmlText(c.Name) + '"';
        if (c.Passed) {
            suites_ += "/>\n";
            continue;
        }
        const std::string what = XmlText(c.What);
        suites_ += ">\n      <failure message=\"" + what + "\">" + what + "</failure>\n    </testcase>\n";
    }
    suites_ += "  </testsuite>\n";
}

std::string JunitWriter::Header() const
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"sekiran-run\"" +
           Attribute("tests", tests_) + Attribute("failures", failures_) + Attribute("errors", errors_) + ">\n";
}

// The header goes where room was left for it, so that the document is never
// held twice: a report of many files is the largest thing the runner holds.
std::string& JunitWriter::Complete(std::string& suites) const
{
    suites.replace(0, HeaderRoom, Header());
    return suites += "</testsuites>\n";
}

std::string JunitWriter::Document() const
{
    std::string document = suites_;
    return Complete(document);
}

void JunitWriter::Finish()
{
    try {
        ReplaceFile(path_, Complete(suites_), WarnWithoutCopy);
    } catch (const FileError& error) {
        throw ReportWriteError(AboutFile(path_, ErrorText(error)));
    }
}

}  // namespace sekiran
