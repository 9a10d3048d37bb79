#include "cli/SettingTable.h"

#include <charconv>
#include <cstdint>

#include "cli/CasesFile.h"
#include "cli/CommandLine.h"

namespace sekiran {

namespace {

constexpr NumberRange LineNumber(const char* message) { return {1, 255, message}; }
constexpr NumberRange StepCount(const char* message) { return {0, UINT32_MAX, message}; }
// The window's yield interval is a signed 32-bit number.
constexpr NumberRange Interval(const char* message) { return {0, INT32_MAX, message}; }

std::uint8_t Line(const Value& v) { return static_cast<std::uint8_t>(v.Number); }
std::uint32_t Count(const Value& v) { return static_cast<std::uint32_t>(v.Number); }

const OptionRow Options[] = {
    {"--start", RunMode::Single, ValueForm::Number, LineNumber("--start の行番号は 1 から 255 です"),
     [](CommandLine& c, const Value& v) { c.Run.StartLine = Line(v); }},
    {"--set", RunMode::Single, ValueForm::HoleCount, StepCount("--set の石の数は 0 から 4294967295 です"),
     [](CommandLine& c, const Value& v) { c.Counts.push_back({v.Hole, Count(v)}); }},
    {"--steps-each", RunMode::Single, ValueForm::Number,
     Interval("--steps-each のステップ数は 0 から 2147483647 です"),
     [](CommandLine& c, const Value& v) { c.Run.StepsEach = Count(v); }},
    {"--max-steps", RunMode::Both, ValueForm::Number, StepCount("--max-steps のステップ数は 0 から 4294967295 です"),
     [](CommandLine& c, const Value& v) { c.Run.MaxSteps = Count(v); }},
    {"--trace", RunMode::Single, ValueForm::None, {}, [](CommandLine& c, const Value&) { c.Run.Trace = true; }},
    {"--profile", RunMode::Single, ValueForm::None, {}, [](CommandLine& c, const Value&) { c.Run.Profile = true; }},
    {"--vary", RunMode::Single, ValueForm::Text, {},
     [](CommandLine& c, const Value& v) { c.Vary.push_back(ParseVary(v.Text)); }},
    {"--plot", RunMode::Single, ValueForm::Text, {}, [](CommandLine& c, const Value& v) { c.Plot = std::string(v.Text); }},
    {"--total-steps", RunMode::Single, ValueForm::Number,
     {1, UINT64_MAX, "--total-steps のステップ数は 1 から 18446744073709551615 です"},
     [](CommandLine& c, const Value& v) { c.TotalSteps = v.Number; }},
    {"--help", RunMode::Both, ValueForm::None, {}, [](CommandLine& c, const Value&) { c.Help = true; }},
    {"--cases", RunMode::Grading, ValueForm::Text, {},
     [](CommandLine& c, const Value& v) { c.Cases = std::string(v.Text); }},
    {"--jobs", RunMode::Grading, ValueForm::Number, {1, 1024, "--jobs のジョブ数は 1 から 1024 です"},
     [](CommandLine& c, const Value& v) { c.Jobs = static_cast<unsigned>(v.Number); }},
    {"--junit", RunMode::Grading, ValueForm::Text, {},
     [](CommandLine& c, const Value& v) { c.Junit = std::string(v.Text); }},
    {"--gradescope", RunMode::Grading, ValueForm::Text, {},
     [](CommandLine& c, const Value& v) { c.Gradescope = std::string(v.Text); }},
    {"--tap", RunMode::Grading, ValueForm::Text, {},
     [](CommandLine& c, const Value& v) { c.Tap = std::string(v.Text); }},
    {"--coderunner", RunMode::Grading, ValueForm::Text, {},
     [](CommandLine& c, const Value& v) { c.CodeRunner = std::string(v.Text); }},
    {"--vpl", RunMode::Grading, ValueForm::Text, {},
     [](CommandLine& c, const Value& v) { c.Vpl = std::string(v.Text); }},
    {"--prairielearn", RunMode::Grading, ValueForm::Text, {},
     [](CommandLine& c, const Value& v) { c.PrairieLearn = std::string(v.Text); }},
};

constexpr std::string_view OthersChoices[] = {"0"};

void Expect(GradingCase& c, Expectation::Kind kind, const Value& v)
{
    c.Expect.push_back({kind, v.Hole, RunResult::Ended, Count(v)});
}

const CaseKeyRow CaseKeys[] = {
    {"start", CaseSide::Setup, ValueForm::Number, LineNumber("start の行番号は 1 から 255 です"), {}, "start",
     [](GradingCase& c, const Value& v) { c.Settings.StartLine = Line(v); }},
    {"max-steps", CaseSide::Setup, ValueForm::Number, StepCount("max-steps のステップ数は 0 から 4294967295 です"),
     {}, "max-steps", [](GradingCase& c, const Value& v) { c.Settings.MaxSteps = Count(v); }},
    {"steps-each", CaseSide::Setup, ValueForm::Number,
     Interval("steps-each のステップ数は 0 から 2147483647 です"), {}, "steps-each",
     [](GradingCase& c, const Value& v) { c.Settings.StepsEach = Count(v); }},
    {"", CaseSide::Setup, ValueForm::HoleCount, StepCount("石の数は 0 から 4294967295 です"), {}, "",
     [](GradingCase& c, const Value& v) { c.Counts.push_back({v.Hole, Count(v)}); }},

    {"steps", CaseSide::Expect, ValueForm::Number, StepCount("steps のステップ数は 0 から 4294967295 です"), {},
     "steps", [](GradingCase& c, const Value& v) { Expect(c, Expectation::Kind::Steps, v); }},
    {"steps<", CaseSide::Expect, ValueForm::Number, StepCount("steps のステップ数は 0 から 4294967295 です"), {},
     "steps", [](GradingCase& c, const Value& v) { Expect(c, Expectation::Kind::StepsAtMost, v); }},
    {"others", CaseSide::Expect, ValueForm::Choice, {0, 0, "others は others=0 とだけ書けます"}, OthersChoices,
     "others", [](GradingCase& c, const Value& v) { Expect(c, Expectation::Kind::OthersEmpty, v); }},
    {"result", CaseSide::Expect, ValueForm::Choice,
     {0, 0, "result は ended, operand, range, overflow, max-steps のどれかです"}, RunResultNames, "result",
     [](GradingCase& c, const Value& v) {
         c.Expect.push_back({Expectation::Kind::Result, 0, static_cast<RunResult>(v.Number), 0});
     }},
    {"points", CaseSide::Expect, ValueForm::Number, {0, UINT32_MAX, "points の点数は 0 から 4294967295 です"}, {},
     "points", [](GradingCase& c, const Value& v) { c.Points = Count(v); }},
    {"visibility", CaseSide::Expect, ValueForm::Choice,
     {0, 0, "visibility は visible, hidden, after_due_date, after_published のどれかです"}, VisibilityNames,
     "visibility", [](GradingCase& c, const Value& v) { c.Shown = static_cast<Visibility>(v.Number); }},
    {"", CaseSide::Expect, ValueForm::HoleCount, StepCount("石の数は 0 から 4294967295 です"), {}, "",
     [](GradingCase& c, const Value& v) { Expect(c, Expectation::Kind::Hole, v); }},
};

}  // namespace

const NumberRange OptionHoleRange{1, 255, "--set の穴の番号は 1 から 255 です"};
const NumberRange CaseHoleRange{1, 255, "穴の番号は 1 から 255 です"};

std::span<const OptionRow> OptionRows()
{
    return Options;
}

std::span<const CaseKeyRow> CaseKeyRows()
{
    return CaseKeys;
}

std::optional<std::uint64_t> PlainNumber(std::string_view text, const NumberRange& range)
{
    std::uint64_t value = 0;
    // from_chars takes digits alone for an unsigned type: no sign, blank or prefix.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < range.Min ||
        value > range.Max)
        return std::nullopt;
    return value;
}

}  // namespace sekiran
