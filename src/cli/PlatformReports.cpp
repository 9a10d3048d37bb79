#include "cli/PlatformReports.h"

#include <vector>

#include "cli/FileMessage.h"
#include "cli/JsonText.h"
#include "text/TerminalText.h"

namespace sekiran {

namespace {

bool Hidden(const CaseView& c)
{
    return c.Shown != Visibility::Visible;
}

std::string Html(std::string_view text)
{
    std::string out;
    for (const char ch : Printable(text)) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
    return out;
}

// The unmet expectations one a line, or the reader's message.
std::vector<std::string> Details(const CaseOutcome* outcome, const std::string* readError)
{
    if (!outcome)
        return {*readError};
    std::vector<std::string> lines;
    for (const UnmetExpectation& u : outcome->Unmet)
        lines.push_back(u.What + ": got " + u.Got + ", want " + u.Want);
    return lines;
}

// Lines as one JSON string, each ending in a line end.
std::string JsonLines(const std::vector<std::string>& lines)
{
    std::string out = "\"";
    for (const std::string& line : lines) {
        const std::string quoted = Json(line);
        out += quoted.substr(1, quoted.size() - 2) + "\\n";
    }
    return out + '"';
}

}  // namespace

void CodeRunnerReport::AddEntry(const Entry& entry)
{
    Write(",\n    [" + std::string(entry.Passed() ? "true" : "false") + ", " + Json(entry.Name) + ", " +
          Json(entry.Passed() ? "" : entry.What()) + ", " + (Hidden(entry.Case) ? "true" : "false") + "]");
}

void CodeRunnerReport::AddReadError(const FileOutcome& file)
{
    prologue_ += "<p>" + Html(AboutFile(file.File, *file.Error)) + "</p>";
}

std::string CodeRunnerReport::Head() const
{
    std::string head = "{\n  \"fraction\": " + JsonFraction(Score(), MaxScore()) + ",\n";
    if (!prologue_.empty())
        head += "  \"prologuehtml\": " + Json(prologue_) + ",\n";
    return head + "  \"testresults\": [\n    [\"iscorrect\", \"Test\", \"Result\", \"ishidden\"]";
}

std::string CodeRunnerReport::Tail() const
{
    return "\n  ]\n}\n";
}

void VplReport::AddEntry(const Entry& entry)
{
    const std::string name = Printable(entry.Name);
    std::string lines = "Comment :=>> " + name + (entry.Passed() ? ": passed\n" : ": failed\n");
    if (!entry.Passed()) {
        // A title line starts with '-', a preformatted one with '>'; no line is a bare tag.
        lines += "<|--\n-" + name + '\n';
        if (!Hidden(entry.Case) || !entry.Outcome)
            for (const std::string& line : Details(entry.Outcome, entry.ReadError))
                lines += '>' + Printable(line) + '\n';
        lines += "--|>\n";
    }
    Write(lines);
}

std::string VplReport::Tail() const
{
    return "Grade :=>> " + std::to_string(Score()) + '\n';
}

void PrairieLearnReport::AddEntry(const Entry& entry)
{
    const bool shown = !entry.Passed() && (!Hidden(entry.Case) || !entry.Outcome);
    Write(std::string(entry.Number == 1 ? "" : ",\n") + "    {\"name\": " + Json(entry.Name) +
          ", \"points\": " + std::to_string(entry.Passed() ? entry.Case.Points : 0) + ", \"max_points\": " +
          std::to_string(entry.Case.Points) + ", \"message\": " + Json(shown ? entry.What() : "") +
          ", \"output\": " + (shown ? JsonLines(Details(entry.Outcome, entry.ReadError)) : "\"\"") + "}");
}

void PrairieLearnReport::AddReadError(const FileOutcome& file)
{
    formatErrors_ += std::string(formatErrors_.empty() ? "" : ", ") + Json(AboutFile(file.File, *file.Error));
}

std::string PrairieLearnReport::Head() const
{
    std::string head = "{\n  \"gradable\": " + std::string(formatErrors_.empty() ? "true" : "false") + ",\n";
    if (!formatErrors_.empty())
        head += "  \"format_errors\": [" + formatErrors_ + "],\n";
    return head + "  \"score\": " + JsonFraction(Score(), MaxScore()) + ",\n  \"tests\": [\n";
}

std::string PrairieLearnReport::Tail() const
{
    return std::string(Entries() == 0 ? "" : "\n") + "  ]\n}\n";
}

}  // namespace sekiran
