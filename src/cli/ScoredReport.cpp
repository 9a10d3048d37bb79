#include "cli/ScoredReport.h"

#include "cli/FileMessage.h"
#include "files/FileError.h"
#include "files/ReplaceFile.h"
#include "text/TerminalText.h"

namespace sekiran {

namespace {

// A JSON string. Printable leaves no control character, only quotes and
// backslashes to escape.
std::string Json(std::string_view text)
{
    std::string out = "\"";
    for (const char ch : Printable(text)) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + '"';
}

// A YAML double-quoted scalar in the escapes TAP's YAML reader knows: a quote
// as \x22, since that reader takes \" before anything else.
std::string Yaml(std::string_view text)
{
    std::string out = "\"";
    for (const char ch : Printable(text)) {
        if (ch == '\\')
            out += "\\\\";
        else if (ch == '"')
            out += "\\x22";
        else
            out += ch;
    }
    return out + '"';
}

// A test line's description: on one line, and no '#', which would start a directive.
std::string TapDescription(std::string_view text)
{
    std::string out;
    for (const char ch : Printable(text)) {
        if (ch == '#')
            out += '\\';
        out += ch;
    }
    return out;
}

}  // namespace

void ScoredReport::Add(const FileOutcome& file)
{
    for (std::size_t i = 0; i < cases_.Size(); ++i) {
        const CaseView c = cases_[i];
        const CaseOutcome* outcome = file.Error ? nullptr : &file.Cases[i];
        AddEntry({++entries_, file.File + ": " + std::string(c.Name), c, outcome,
                  file.Error ? &*file.Error : nullptr});
    }
}

void ScoredReport::Finish()
{
    try {
        ReplaceFile(path_, Document(), WarnWithoutCopy);
    } catch (const FileError& error) {
        throw ReportWriteError(AboutFile(path_, ErrorText(error)));
    }
}

void GradescopeReport::AddEntry(const Entry& entry)
{
    const bool passed = entry.Outcome && entry.Outcome->Passed;
    const std::uint32_t score = passed ? entry.Case.Points : 0;
    score_ += score;
    if (!tests_.empty())
        tests_ += ",\n";
    tests_ += "    {\"name\": " + Json(entry.Name) + ", \"score\": " + std::to_string(score) +
              ", \"max_score\": " + std::to_string(entry.Case.Points) + ", \"status\": \"" +
              (passed ? "passed" : "failed") + "\", \"output\": " +
              Json(entry.Outcome ? entry.Outcome->What : *entry.ReadError) + "}";
}

std::string GradescopeReport::Document() const
{
    return "{\n  \"score\": " + std::to_string(score_) + ",\n  \"tests\": [\n" + tests_ +
           (tests_.empty() ? "" : "\n") + "  ]\n}\n";
}

void TapReport::AddEntry(const Entry& entry)
{
    count_ = entry.Number;
    const bool passed = entry.Outcome && entry.Outcome->Passed;
    lines_ += (passed ? "ok " : "not ok ") + std::to_string(entry.Number) + " - " + TapDescription(entry.Name) + '\n';
    if (passed)
        return;
    lines_ += "  ---\n";
    if (!entry.Outcome) {
        lines_ += "  message: " + Yaml(*entry.ReadError) + "\n  ...\n";
        return;
    }
    lines_ += "  message: " + Yaml(entry.Outcome->What) + '\n';
    // One key per unmet expectation: "hole 3", "result", "steps", each once a case.
    lines_ += "  got:\n";
    for (const UnmetExpectation& u : entry.Outcome->Unmet)
        lines_ += "    " + Yaml(u.What) + ": " + Yaml(u.Got) + '\n';
    lines_ += "  want:\n";
    for (const UnmetExpectation& u : entry.Outcome->Unmet)
        lines_ += "    " + Yaml(u.What) + ": " + Yaml(u.Want) + '\n';
    lines_ += "  points: " + std::to_string(entry.Case.Points) + "\n  ...\n";
}

std::string TapReport::Document() const
{
    return "TAP version 13\n1.." + std::to_string(count_) + '\n' + lines_;
}

}  // namespace sekiran
