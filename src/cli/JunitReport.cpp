#include "cli/JunitReport.h"

#include <cstdio>

#include "files/FileError.h"
#include "files/ReplaceFile.h"
#include "text/TerminalText.h"

namespace sekiran {

namespace {

// Text fit for an attribute or element: valid UTF-8 (a bad byte becomes '?'),
// markup escaped, TAB and the line ends kept as character references, and the
// other control characters, which XML cannot carry at all, shown as \xHH.
class XmlText {
public:
    std::string operator()(std::string_view text) const
    {
        const std::string utf8 = utf8_.FromMessage(text);
        std::string out;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(utf8[i]);
            switch (c) {
            case '&': out += "&amp;"; continue;
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            case '"': out += "&quot;"; continue;
            case '\'': out += "&apos;"; continue;
            case '\t': out += "&#9;"; continue;
            case '\n': out += "&#10;"; continue;
            case '\r': out += "&#13;"; continue;
            default: break;
            }
            if (c < 0x20) {
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\x%02X", c);
                out += escape;
            } else if (utf8.compare(i, 3, "\xEF\xBF\xBE") == 0 || utf8.compare(i, 3, "\xEF\xBF\xBF") == 0) {
                out += '?';  // U+FFFE and U+FFFF are not XML characters either
                i += 2;
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
    }

private:
    TerminalText utf8_{"UTF-8"};
};

std::string Attribute(const char* name, std::size_t value)
{
    return std::string(" ") + name + "=\"" + std::to_string(value) + '"';
}

}  // namespace

void JunitWriter::Add(const FileOutcome& file)
{
    static const XmlText xml;
    const std::string name = xml(file.File);
    if (file.Error) {
        ++tests_;
        ++errors_;
        const std::string message = xml(*file.Error);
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
        suites_ += "    <testcase classname=\"" + name + "\" name=\"" + xml(c.Name) + '"';
        if (c.Passed) {
            suites_ += "/>\n";
            continue;
        }
        const std::string what = xml(c.What);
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
        ReplaceFile(path_, Complete(suites_));
    } catch (const FileError& error) {
        throw ReportWriteError(path_ + ": " + error.what());
    }
}

}  // namespace sekiran
