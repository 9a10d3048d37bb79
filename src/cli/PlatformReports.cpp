#include "cli/PlatformReports.h"

#include <vector>

#include "cli/CaseText.h"
#include "cli/FileMessage.h"
#include "cli/JsonText.h"
#include "cli/Points.h"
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

// A visible case's stones, expectations and what the program left, or the reader's message.
std::vector<std::string> Details(const CaseView& c, const CaseOutcome* outcome, const std::string* readError)
{
    if (!outcome)
        return {*readError};
    return CaseDetailLines(c, *outcome);
}

}  // namespace

void CodeRunnerReport::AddEntry(const Entry& entry)
{
    // A hidden row is not shown; its cells stay empty all the same, but for a file's read error.
    const bool shown = !Hidden(entry.Case) && entry.Outcome;
    const std::string expected = ExpectationsText(entry.Case.Expect);
    Write(",\n    [" + std::string(entry.Passed() ? "true" : "false") + ", " + Json(entry.Name) + ", " +
          Json(shown ? StonesText(entry.Case.Counts) : "") + ", " +
          Json(shown ? (expected.empty() ? "result=ended" : expected) : "") + ", " +
          Json(shown ? StonesText(entry.Outcome->Left) : "") + ", " +
          Json(entry.Passed() || (Hidden(entry.Case) && entry.Outcome) ? "" : entry.What()) + ", " +
          (Hidden(entry.Case) ? "true" : "false") + "]");
    if (Hidden(entry.Case) && !entry.Passed())
        hiddenFailed_ = true;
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
    // The words CodeRunner's own graders show under the table.
    if (hiddenFailed_)
        head += "  \"epiloguehtml\": \"<p>Your code failed one or more hidden tests.</p>\",\n";
    return head + "  \"testresults\": [\n    [\"iscorrect\", \"Test\", \"Stones\", \"Expected\", \"Got\", "
                  "\"Result\", \"ishidden\"]";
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
            for (const std::string& line : Details(entry.Case, entry.Outcome, entry.ReadError))
                lines += '>' + Printable(line) + '\n';
        lines += "--|>\n";
    }
    Write(lines);
}

std::string VplReport::Tail() const
{
    const std::uint64_t grade = gradeMax_ ? ScaledPoints(Score(), MaxScore(), *gradeMax_) : Score();
    return "Grade :=>> " + PointsText(grade) + '\n';
}

void PrairieLearnReport::AddEntry(const Entry& entry)
{
    const bool shown = !Hidden(entry.Case) || !entry.Outcome;
    Write(std::string(entry.Number == 1 ? "" : ",\n") + "    {\"name\": " + Json(entry.Name) +
          ", \"points\": " + PointsText(entry.Passed() ? entry.Case.MilliPoints : 0) + ", \"max_points\": " +
          PointsText(entry.Case.MilliPoints) + ", \"message\": " + Json(shown && !entry.Passed() ? entry.What() : "") +
          ", \"output\": " + (shown ? JsonLines(Details(entry.Case, entry.Outcome, entry.ReadError)) : "\"\"") + "}");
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
