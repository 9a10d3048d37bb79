/*
 * Writes the grading's results as Gradescope's results.json or as TAP 13, one entry for each case
 * of each file. ScoredReport::Add numbers the entries from 1 across all files and adds up the
 * passed and total points in thousandths. It hands each entry to the form's AddEntry and flushes
 * the output after each file. Finish writes the form's Tail, then computes Head only at that point
 * and passes it to the output's Finish. That is why Gradescope's head can carry the final score
 * and the elapsed time, while TAP writes its plan in its constructor instead.
 */
#include "cli/ScoredReport.h"

#include <cstdio>

#include "cli/CaseText.h"
#include "cli/JsonText.h"
#include "cli/Points.h"
#include "text/TerminalText.h"

namespace sekiran {

namespace {

// A YAML double-quoted scalar in the escapes TAP's YAML reader knows: a quote
// as \x22, since that reader takes \" before anything else.
std::string Yaml(std::string_view text)
{
    // Each byte Printable gives is copied, with a backslash doubled and a quote written as \x22,
    // so a"b becomes "a\x22b".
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

// A test line's description: on one line, and no '#', which would start a
// directive; it is written in the escape of every other byte the records escape.
std::string TapDescription(std::string_view text)
{
    std::string out;
    // For example, "f.sek: #1" becomes "f.sek: \x231".
    for (const char ch : Printable(text)) {
        if (ch == '#')
            out += "\\x23";
        else
            out += ch;
    }
    return out;
}

}  // namespace

void ScoredReport::Add(const FileOutcome& file)
{
    // An unreadable file still yields one entry per case, with no outcome. Each of those entries
    // fails, so its points count only toward the maximum score.
    if (file.Error)
        AddReadError(file);
    for (std::size_t i = 0; i < cases_.Size(); ++i) {
        const CaseView c = cases_[i];
        // file.Cases is indexed like cases_, so it needs at least cases_.Size() entries whenever
        // the file was read.
        const CaseOutcome* outcome = file.Error ? nullptr : &file.Cases[i];
        // The counter is raised before use, so the first entry of the whole report is 1.
        // Gradescope relies on that number to leave out the comma before its first test.
        const Entry entry{++entries_, file.File + ": " + std::string(c.Name), c, outcome,
                          file.Error ? &*file.Error : nullptr};
        maxScore_ += c.MilliPoints;
        if (entry.Passed())
            score_ += c.MilliPoints;
        AddEntry(entry);
    }
    // The report grows file by file as the grading goes.
    output_.Flush();
}

void ScoredReport::Finish()
{
    output_.Write(Tail());
    output_.Finish(Head());
}

void GradescopeReport::AddEntry(const Entry& entry)
{
    const bool passed = entry.Passed();
    // The detailed lines are shown only for a visible case that ran. A hidden case, or an
    // unreadable file, shows only What(): the unmet summary or the reader's message.
    Write(std::string(entry.Number == 1 ? "" : ",\n") + "    {\"name\": " + Json(entry.Name) + ", \"score\": " +
          PointsText(passed ? entry.Case.MilliPoints : 0) + ", \"max_score\": " + PointsText(entry.Case.MilliPoints) +
          ", \"status\": \"" + (passed ? "passed" : "failed") + "\", \"output\": " +
          (entry.Outcome && entry.Case.Shown == Visibility::Visible
               ? JsonLines(CaseDetailLines(entry.Case, *entry.Outcome))
               : Json(entry.What())));
    // The visibility key is written only when it differs from visible.
    if (entry.Case.Shown != Visibility::Visible)
        Write(", \"visibility\": \"" + std::string(VisibilityName(entry.Case.Shown)) + '"');
    Write("}");
}

std::string GradescopeReport::Head() const
{
    // Elapsed time is printed as seconds with three decimals, so 12345 ms becomes "12.345".
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(Elapsed()).count();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%lld.%03lld", static_cast<long long>(milliseconds / 1000),
                  static_cast<long long>(milliseconds % 1000));
    return "{\n  \"score\": " + PointsText(Score()) + ",\n  \"execution_time\": " + seconds + ",\n  \"tests\": [\n";
}

std::string GradescopeReport::Tail() const
{
    // Entries end without a line end, so this newline closes the last one. With no entries, "  ]"
    // follows the head directly.
    return std::string(Entries() == 0 ? "" : "\n") + "  ]\n}\n";
}

TapReport::TapReport(std::string path, const CaseTable& cases, std::size_t files)
    : ScoredReport(std::move(path), cases, true)
{
    // The plan is files times cases, so 3 files of 4 cases give "1..12". The count holds because
    // Add writes an entry for every case, even for an unreadable file.
    Write("TAP version 13\n1.." + std::to_string(files * cases.Size()) + '\n');
}

void TapReport::AddEntry(const Entry& entry)
{
    const bool passed = entry.Passed();
    std::string lines =
        (passed ? "ok " : "not ok ") + std::to_string(entry.Number) + " - " + TapDescription(entry.Name) + '\n';
    if (!passed) {
        lines += "  ---\n";
        if (!entry.Outcome) {
            // A read error has no got or want, only the message.
            lines += "  message: " + Yaml(*entry.ReadError) + "\n  ...\n";
        } else {
            lines += "  message: " + Yaml(entry.Outcome->What) + '\n';
            // One key per unmet expectation: "hole 3", "result", "steps", each once a case.
            lines += "  got:\n";
            // Both lists walk Unmet in the same order, so the keys under got and want pair up.
            for (const UnmetExpectation& u : entry.Outcome->Unmet)
                lines += "    " + Yaml(u.What) + ": " + Yaml(u.Got) + '\n';
            lines += "  want:\n";
            for (const UnmetExpectation& u : entry.Outcome->Unmet)
                lines += "    " + Yaml(u.What) + ": " + Yaml(u.Want) + '\n';
            lines += "  points: " + PointsText(entry.Case.MilliPoints) + "\n  ...\n";
        }
    }
    Write(lines);
}

}  // namespace sekiran
