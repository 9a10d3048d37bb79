/*
 * Turns test cases and their results into text. CaseLineText writes a case as one line, listing
 * only settings that differ from their defaults. CaseDetailLines sets the starting stones and the
 * expected outcome against what the run left, adding one line for each expectation it missed. Both
 * build on the stone and expectation texts above them.
 */
#include "cli/CaseText.h"

#include "cli/Grading.h"
#include "cli/Points.h"

namespace sekiran {

// Each pair is written as hole=count, separated by single spaces; holes 3 holding 5 and 7 holding
// 1 give "3=5 7=1", and an empty span gives "(none)".
std::string StonesText(std::span<const HoleCount> counts)
{
    std::string text;
    for (const HoleCount& count : counts)
        text += (text.empty() ? "" : " ") + std::to_string(count.Hole) + "=" + std::to_string(count.Count);
    return text.empty() ? "(none)" : text;
}

std::string ExpectationsText(std::span<const Expectation> expect)
{
    std::string text;
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
    for (const Expectation& e : expect) {
        switch (e.What) {
        case Expectation::Kind::Hole: add(std::to_string(e.Hole) + "=" + std::to_string(e.Value)); break;
        case Expectation::Kind::OthersEmpty: add("others=0"); break;
        case Expectation::Kind::Steps: add("steps=" + std::to_string(e.Value)); break;
        case Expectation::Kind::StepsAtMost: add("steps<=" + std::to_string(e.Value)); break;
        case Expectation::Kind::Result:
            // A result of ended is the default and is left out, so a list holding only that yields
            // an empty text.
            if (e.Result != RunResult::Ended)
                add("result=" + std::string(RunResultName(e.Result)));
            break;
        }
    }
    return text;
}

std::string CaseLineText(const CaseView& c)
{
    std::string line = std::string(c.Name) + ":";
    if (c.Settings.StartLine != 1)
        line += " start=" + std::to_string(c.Settings.StartLine);
    if (c.Settings.StepsEach != RunControl::DefaultStepsEach)
        line += " steps-each=" + std::to_string(c.Settings.StepsEach);
    if (c.Settings.MaxSteps)
        line += " max-steps=" + std::to_string(*c.Settings.MaxSteps);
    // Checked here so that an empty list adds nothing instead of StonesText's "(none)".
    if (!c.Counts.empty())
        line += " " + StonesText(c.Counts);
    line += " ->";
    if (const std::string expected = ExpectationsText(c.Expect); !expected.empty())
        line += " " + expected;
    if (c.MilliPoints != PointsUnit)
        line += " points=" + PointsText(c.MilliPoints);
    if (c.Shown != Visibility::Visible)
        line += " visibility=" + std::string(VisibilityName(c.Shown));
    return line;
}

std::vector<std::string> CaseDetailLines(const CaseView& c, const CaseOutcome& outcome)
{
    const std::string expected = ExpectationsText(c.Expect);
    // Empty expectations mean the run need only end, so they are shown as result=ended.
    std::vector<std::string> lines = {"Starting stones: " + StonesText(c.Counts),
                                      "Expected: " + (expected.empty() ? "result=ended" : expected),
                                      "Got: " + StonesText(outcome.Left)};
    for (const UnmetExpectation& u : outcome.Unmet)
        lines.push_back(u.What + ": got " + u.Got + ", want " + u.Want);
    return lines;
}

}  // namespace sekiran
