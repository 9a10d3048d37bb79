// Cases with arbitrary names, points and visibility (the input's parts, split
// at NUL bytes), graded for one readable file and one that is not: the TAP,
// VPL, Gradescope, CodeRunner and PrairieLearn reports keep their forms
// whatever the names. TAP has one test line per case and no '#' in a
// description; VPL's lines are all its own kinds with balanced blocks; each
// JSON report parses.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "RunnerChecks.h"
#include "cli/PlatformReports.h"
#include "cli/ScoredReport.h"

using namespace sekiran;

namespace {

// A strict reader of JSON's grammar: true when `text` is one value and nothing else.
class JsonGrammar {
public:
    explicit JsonGrammar(std::string_view text) : text_(text) {}
    bool Whole() { return Value() && (Blanks(), at_ == text_.size()); }

private:
    void Blanks()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n'))
            ++at_;
    }
    bool Take(char c)
    {
        Blanks();
        if (at_ < text_.size() && text_[at_] == c)
            return ++at_, true;
        return false;
    }
    bool Word(std::string_view word)
    {
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }
    bool String()
    {
        if (!Take('"'))
            return false;
        const std::size_t start = at_;
        for (; at_ < text_.size() && text_[at_] != '"'; ++at_) {
            if (text_[at_] == '\\' &&
                (++at_ == text_.size() || std::string_view("\"\\/bfnrt").find(text_[at_]) == std::string_view::npos))
                return false;
        }
        return at_ < text_.size() && fuzz::FitForTerminal(text_.substr(start, at_ - start)) && (++at_, true);
    }
    bool Number()
    {
        const std::size_t start = at_;
        while (at_ < text_.size() && std::string_view("0123456789.-+eE").find(text_[at_]) != std::string_view::npos)
            ++at_;
        return at_ > start;
    }
    bool Value()
    {
        Blanks();
        if (at_ == text_.size())
            return false;
        if (Take('{')) {
            if (Take('}'))
                return true;
            do {
                if (!String() || !Take(':') || !Value())
                    return false;
            } while (Take(','));
            return Take('}');
        }
        if (Take('[')) {
            if (Take(']'))
                return true;
            do {
                if (!Value())
                    return false;
            } while (Take(','));
            return Take(']');
        }
        if (text_[at_] == '"')
            return String();
        return Word("true") || Word("false") || Number();
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            fuzz::Fail("report fuzz: the last line has no end", std::string(text));
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void CheckTap(const std::string& text, std::size_t tests)
{
    std::size_t seen = 0;
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.size() < 2 || lines[0] != "TAP version 13" || lines[1] != "1.." + std::to_string(tests))
        fuzz::Fail("tap fuzz: version and plan", text);
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.substr(0, 2) == "  ")
            continue;
        const std::string number = std::to_string(++seen);
        const std::string ok = "ok " + number + " - ", notOk = "not ok " + number + " - ";
        const std::size_t prefix = line.starts_with(ok) ? ok.size() : line.starts_with(notOk) ? notOk.size() : 0;
        if (prefix == 0 || line.find('#') != std::string_view::npos || !fuzz::FitForTerminal(line))
            fuzz::Fail("tap fuzz: a test line that a reader takes otherwise", std::string(line));
    }
    if (seen != tests)
        fuzz::Fail("tap fuzz: a test line per case", text);
}

void CheckVpl(const std::string& text, std::size_t tests)
{
    std::size_t comments = 0;
    bool inside = false;
    const std::vector<std::string_view> lines = Lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (!fuzz::FitForTerminal(line))
            fuzz::Fail("vpl fuzz: a control character", std::string(line));
        if (inside) {
            inside = line != "--|>";
            if (inside && line[0] != '-' && line[0] != '>')
                fuzz::Fail("vpl fuzz: a block line neither title nor preformatted", std::string(line));
        } else if (line == "<|--") {
            inside = true;
        } else if (line.starts_with("Comment :=>> ")) {
            ++comments;
        } else if (!(line.starts_with("Grade :=>> ") && i + 1 == lines.size())) {
            fuzz::Fail("vpl fuzz: a line VPL does not read as ours", std::string(line));
        }
    }
    if (inside || comments != tests || lines.empty() || !lines.back().starts_with("Grade :=>> "))
        fuzz::Fail("vpl fuzz: blocks, comments or the grade", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> parts = fuzz::Parts(data, size);
    // The first part names the file; each further part is a case, its first byte
    // choosing its points, visibility and whether it passed.
    CaseTable cases;
    FileOutcome readable, unreadable;
    readable.File = unreadable.File = parts[0];
    unreadable.Error = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const unsigned char choice = parts[i].empty() ? 0 : static_cast<unsigned char>(parts[i][0]);
        GradingCase c;
        c.Name = parts[i];
        c.MilliPoints = choice % 5 * 250;
        c.Shown = static_cast<Visibility>(choice / 5 % 4);
        cases.Add(c);
        const bool passed = choice & 0x80;
        readable.Cases.push_back({cases[i - 1].Name, passed, passed ? "" : parts[i], {{parts[i], parts[i], parts[i]}}});
    }
    readable.Total = unreadable.Total = cases.Size();
    const std::string folder = fuzz::ReportFolder();
    const auto write = [&](ReportWriter&& report) {
        report.Add(readable);
        report.Add(unreadable);
        report.Finish();
    };
    write(TapReport(folder + "/tap", cases, 2));
    CheckTap(fuzz::FileText(folder + "/tap"), 2 * cases.Size());
    write(VplReport(folder + "/vpl", cases, std::nullopt));
    CheckVpl(fuzz::FileText(folder + "/vpl"), 2 * cases.Size());
    write(GradescopeReport(folder + "/gradescope", cases));
    write(CodeRunnerReport(folder + "/coderunner", cases));
    write(PrairieLearnReport(folder + "/prairielearn", cases));
    for (const char* json : {"/gradescope", "/coderunner", "/prairielearn"}) {
        const std::string text = fuzz::FileText(folder + json);
        if (!JsonGrammar(text).Whole())
            fuzz::Fail("report fuzz: JSON that does not parse", text);
    }
    return 0;
}
