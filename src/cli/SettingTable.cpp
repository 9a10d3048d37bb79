/*
 * Holds the one table of settings shared by the command line and the cases file, and the readers
 * that turn written text into a Value. Each row names an option, a case key or both, together with
 * its value form, range, choices and setters for CommandLine and GradingCase. SettingRows joins
 * four groups into one list in the usage text's order: the fixed option rows, one row per report
 * kind, the rows after the reports, and the case-only keys. ReadValue checks a value against its
 * row's form and range and throws UsageError with a message naming the subject. HelpLines lays out
 * one option's usage lines with its placeholders filled in.
 */
#include "cli/SettingTable.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

#include "cli/CasesFile.h"
#include "cli/CommandLine.h"
#include "cli/Grading.h"
#include "cli/Points.h"
#include "cli/ReportKinds.h"
#include "cli/Sweep.h"
#include "machine/Limits.h"

namespace sekiran {

// Hole 0 is outside the range. This range serves --set, --vary, --check, the HoleCount keys and
// the "{holes}" placeholder in the help.
const NumberRange HoleRange{1, MachineLimits::LastHole, "穴の番号"};
// The range stops at UINT32_MAX, so Count's 32-bit cast keeps every accepted count.
const NumberRange StoneRange{0, UINT32_MAX, "石の数"};

namespace {

// Line narrows to 8 bits, so LastLine has to stay within 255 for the cast to keep the value.
constexpr NumberRange LineRange{1, MachineLimits::LastLine, "行番号"};
constexpr NumberRange StepRange{0, UINT32_MAX, "ステップ数"};
// The window's yield interval is a signed 32-bit number.
constexpr NumberRange IntervalRange{0, INT32_MAX, "ステップ数"};
// Points and grades in thousandths stay within 32 bits.
constexpr NumberRange PointsRange{0, 1000000, "点数"};

// Line is called only on values already checked against LineRange.
std::uint8_t Line(const Value& v)
{
    return static_cast<std::uint8_t>(v.Number);
}
// Count's cast is exact for every range it is used with: stones, steps and the interval all stop
// at or below UINT32_MAX.
std::uint32_t Count(const Value& v)
{
    return static_cast<std::uint32_t>(v.Number);
}

// "0" is the only accepted choice, so others=0 reads as index 0.
constexpr std::string_view OthersChoices[] = {"0"};

void Expect(GradingCase& c, Expectation::Kind kind, const Value& v)
{
    // For the steps keys Hole stays 0, because a Number form never sets it. The result field is a
    // fixed Ended there, and only Kind::Result uses it.
    c.Expect.push_back({kind, v.Hole, RunResult::Ended, Count(v)});
}

// "3,4": each a hole, none twice.
std::vector<std::uint8_t> ParseHoleList(const std::string_view whole)
{
    std::vector<std::uint8_t> holes;
    // Trace of "3,4": the comma is at 1, so "3" is read and the text becomes "4". Then the comma
    // search clamps to the size, so "4" is read and the list {3,4} is returned. For "3,,4" the
    // empty piece fails ReadNumber, and the whole list is quoted in the message.
    for (std::string_view text = whole;;) {
        // npos is clamped to the size so that substr takes the rest and the end test can match.
        const std::size_t comma = std::min(text.find(','), text.size());
        const auto hole = static_cast<std::uint8_t>(ReadNumber(text.substr(0, comma), HoleRange, "--check", whole));
        // A repeated hole such as "3,3" is refused.
        if (std::find(holes.begin(), holes.end(), hole) != holes.end())
            throw UsageError("--check に同じ穴が2回あります: " + Quoted(whole));
        holes.push_back(hole);
        if (comma == text.size())
            return holes;
        text.remove_prefix(comma + 1);
    }
}

constexpr auto NoOption = nullptr;
constexpr auto NoKey = nullptr;

// One row of the table to a setting, kept as written.
// clang-format off
const SettingRow OptionRows[] = {
    {"--start", "start", CaseSide::Setup, RunMode::Single, ValueForm::Number, LineRange, {}, "start",
     [](CommandLine& c, const Value& v) { c.Run.StartLine = Line(v); },
     [](GradingCase& c, const Value& v) { c.Settings.StartLine = Line(v); }, "N", "開始行 ({range}、既定は 1)"},
    {"--set", "", CaseSide::Setup, RunMode::Single, ValueForm::HoleCount, StoneRange, {}, "",
     [](CommandLine& c, const Value& v) { c.Counts.push_back({v.Hole, Count(v)}); },
     [](GradingCase& c, const Value& v) { c.Counts.push_back({v.Hole, Count(v)}); }, "HOLE=COUNT",
     "穴 HOLE ({holes}) に COUNT 個の石を入れる (くり返し可)"},
    {"--steps-each", "steps-each", CaseSide::Setup, RunMode::Single, ValueForm::Number, IntervalRange, {},
     "steps-each", [](CommandLine& c, const Value& v) { c.Run.StepsEach = Count(v); },
     [](GradingCase& c, const Value& v) { c.Settings.StepsEach = Count(v); }, "K",
     "連続実行の一区切りのステップ数 (既定は {steps-each}、0 は 1)"},
    {"--max-steps", "max-steps", CaseSide::Setup, RunMode::Both, ValueForm::Number, StepRange, {}, "max-steps",
     [](CommandLine& c, const Value& v) { c.Run.MaxSteps = Count(v); },
     [](GradingCase& c, const Value& v) { c.Settings.MaxSteps = Count(v); }, "N",
     "ステップ数が N に達したら次の I, D, J 行の前で止める",
     "max-steps を書いていないケースの上限 (既定は {max-steps})"},
    {"--trace", "", CaseSide::None, RunMode::Single, ValueForm::None, {}, {}, "",
     [](CommandLine& c, const Value&) { c.Run.Trace = true; }, NoKey, "", "実行した行ごとに1行を表示する"},
    {"--profile", "", CaseSide::None, RunMode::Single, ValueForm::None, {}, {}, "",
     [](CommandLine& c, const Value&) { c.Run.Profile = true; }, NoKey, "",
     "各行の実行回数と各穴の最大の石の数も表示する"},
    {"--vary", "", CaseSide::None, RunMode::Single, ValueForm::Text, {}, {}, "",
     [](CommandLine& c, const Value& v) { c.Vary.push_back(ParseVary(v.Text)); }, NoKey, "HOLE=A..B",
     "穴 HOLE の石を A から B まで変えて実行し、ステップ数と\n"
     "石の数を多項式で表す (2つまで; 既定の上限 {max-steps} ステップ)"},
    {"--plot", "", CaseSide::None, RunMode::Single, ValueForm::Text, {}, {}, "",
     [](CommandLine& c, const Value& v) { c.Plot = std::string(v.Text); }, NoKey, "OUT.svg",
     "--vary のステップ数のグラフを SVG で書く"},
    {"--total-steps", "", CaseSide::None, RunMode::Single, ValueForm::Number, {1, UINT64_MAX, "ステップ数"}, {}, "",
     [](CommandLine& c, const Value& v) { c.TotalSteps = v.Number; }, NoKey, "N",
     "--vary の全実行のステップ数の上限 (既定は {total-steps})"},
    {"--help", "", CaseSide::None, RunMode::Both, ValueForm::None, {}, {}, "",
     [](CommandLine& c, const Value&) { c.Help = true; }, NoKey, "", "この説明を表示する"},
    {"--cases", "", CaseSide::None, RunMode::Grading, ValueForm::Text, {}, {}, "",
     [](CommandLine& c, const Value& v) { c.Cases = std::string(v.Text); }, NoKey, "CASES",
     "ケースファイル (1行に1ケース: 名前: 準備 -> 期待)"},
    {"--jobs", "", CaseSide::None, RunMode::Grading, ValueForm::Number, {1, 1024, "ジョブ数"}, {}, "",
     [](CommandLine& c, const Value& v) { c.Jobs = static_cast<unsigned>(v.Number); }, NoKey, "N",
     "同時に調べるファイルの数 ({range}、既定はハードウェアスレッド数)"},
};

// Options of grading shown after the reports' rows: what shapes a report's
// names and grade, and the writing of cases from a reference.
const SettingRow AfterReportRows[] = {
    {"--vpl-grade-max", "", CaseSide::None, RunMode::Grading, ValueForm::Points, PointsRange, {}, "",
     [](CommandLine& c, const Value& v) { c.VplGradeMax = v.Number; }, NoKey, "G",
     "--vpl の成績を満点 G に換算する (VPL の VPL_GRADEMAX を渡す)"},
    {"--relative-to", "", CaseSide::None, RunMode::Grading, ValueForm::Text, {}, {}, "",
     [](CommandLine& c, const Value& v) { c.RelativeTo = std::string(v.Text); }, NoKey, "DIR",
     "記録と報告のファイル名を DIR からの相対名で書く\n(DIR の外のファイルは指定したとおり)"},
    {"--expect-from", "", CaseSide::None, RunMode::Grading, ValueForm::Text, {}, {}, "",
     [](CommandLine& c, const Value& v) { c.ExpectFrom = std::string(v.Text); }, NoKey, "REF.sek",
     "採点せず、CASES の各ケースを REF.sek で実行して --check の穴に\n"
     "残った石の数を期待としたケースファイルを標準出力に書く"},
    {"--check", "", CaseSide::None, RunMode::Grading, ValueForm::Text, {}, {}, "",
     [](CommandLine& c, const Value& v) { c.Check = ParseHoleList(v.Text); }, NoKey, "HOLES",
     "--expect-from で期待にする穴 (3 や 3,4)"},
};

// After the options, the reports' rows (made from ReportKinds) and the
// options after them, then the case keys that set no option.
const SettingRow KeyRows[] = {
    {"", "steps", CaseSide::Expect, RunMode::Both, ValueForm::Number, StepRange, {}, "steps", NoOption,
     [](GradingCase& c, const Value& v) { Expect(c, Expectation::Kind::Steps, v); }},
    {"", "steps<", CaseSide::Expect, RunMode::Both, ValueForm::Number, StepRange, {}, "steps", NoOption,
     [](GradingCase& c, const Value& v) { Expect(c, Expectation::Kind::StepsAtMost, v); }},
    {"", "others", CaseSide::Expect, RunMode::Both, ValueForm::Choice, {}, OthersChoices, "others", NoOption,
     [](GradingCase& c, const Value& v) { Expect(c, Expectation::Kind::OthersEmpty, v); }},
    {"", "result", CaseSide::Expect, RunMode::Both, ValueForm::Choice, {}, RunResultNames, "result", NoOption,
     [](GradingCase& c, const Value& v) {
         // The Choice's index into RunResultNames is cast straight to RunResult, so the names must
         // keep the enum's order.
         c.Expect.push_back({Expectation::Kind::Result, 0, static_cast<RunResult>(v.Number), 0});
     }},
    {"", "points", CaseSide::Expect, RunMode::Both, ValueForm::Points, PointsRange, {}, "points",
     NoOption, [](GradingCase& c, const Value& v) { c.MilliPoints = static_cast<std::uint32_t>(v.Number); }},
    {"", "visibility", CaseSide::Expect, RunMode::Both, ValueForm::Choice, {}, VisibilityNames, "visibility",
     NoOption, [](GradingCase& c, const Value& v) { c.Shown = static_cast<Visibility>(v.Number); }},
    {"", "", CaseSide::Expect, RunMode::Both, ValueForm::HoleCount, StoneRange, {}, "", NoOption,
     [](GradingCase& c, const Value& v) { Expect(c, Expectation::Kind::Hole, v); }},
};
// clang-format on

// "others は others=0 とだけ書けます"; "result は ended, operand, ... のどれかです".
std::string ChoiceMessage(std::string_view subject, std::span<const std::string_view> choices)
{
    std::string message = std::string(subject) + " は ";
    // A lone choice is shown as the key=value form to write. Several choices are listed separated
    // by commas.
    if (choices.size() == 1)
        return message + std::string(subject) + "=" + std::string(choices[0]) + " とだけ書けます";
    for (std::size_t i = 0; i < choices.size(); ++i)
        message += (i == 0 ? "" : ", ") + std::string(choices[i]);
    return message + " のどれかです";
}

std::string Span(const NumberRange& range)
{
    // For PointsRange this gives "0〜1000000".
    return std::to_string(range.Min) + "〜" + std::to_string(range.Max);
}

// The column the help of an option starts in.
constexpr std::size_t HelpColumn = 20;

}  // namespace

std::span<const SettingRow> SettingRows()
{
    // The list is built once, on the first call; later calls return the same storage, so the span
    // stays valid. Each report row keeps a pointer to its ReportKind.
    static const std::vector<SettingRow> rows = [] {
        std::vector<SettingRow> all(std::begin(OptionRows), std::end(OptionRows));
        for (const ReportKind& kind : ReportKinds()) {
            // clang-format off
            all.push_back({kind.Option, "", CaseSide::None, RunMode::Grading, ValueForm::Text, {}, {}, "", NoOption,
                           NoKey, kind.Placeholder, kind.Help, {}, &kind});
            // clang-format on
        }
        all.insert(all.end(), std::begin(AfterReportRows), std::end(AfterReportRows));
        all.insert(all.end(), std::begin(KeyRows), std::end(KeyRows));
        return all;
    }();
    return rows;
}

std::string RangeMessage(std::string_view subject, const NumberRange& range)
{
    // Without a subject, the "の" after it is left out too.
    return (subject.empty() ? std::string() : std::string(subject) + " の") + range.What + "は " +
           std::to_string(range.Min) + " から " + std::to_string(range.Max) + " です";
}

std::optional<std::uint64_t> PlainNumber(std::string_view text, const NumberRange& range)
{
    // An unsigned from_chars refuses "-1", "+1", " 1" and "0x10". Leading zeros pass, so "007"
    // reads as 7.
    std::uint64_t value = 0;
    // from_chars takes digits alone for an unsigned type: no sign, blank or prefix.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" stops short of the end and is refused. A value past 64 bits gives result_out_of_range
    // and is refused too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < range.Min ||
        value > range.Max)
        return std::nullopt;
    return value;
}

std::uint64_t ReadNumber(std::string_view text, const NumberRange& range, std::string_view subject,
                         std::string_view shown)
{
    // shown may be more than text: ParseHoleList quotes the whole list, not the one piece.
    const auto number = PlainNumber(text, range);
    if (!number)
        throw UsageError(RangeMessage(subject, range) + ": " + Quoted(shown));
    return *number;
}

Value ReadValue(const SettingRow& row, std::string_view subject, std::optional<std::string_view> hole,
                std::optional<std::string_view> text, std::optional<std::string_view> shown)
{
    // Text is empty when no "=" was written.
    Value value{text.value_or("")};
    const auto number = [&](std::optional<std::string_view> part, const NumberRange& range) {
        // A missing part, such as "--start" with no "=", gets the range message quoting shown, or
        // nothing.
        if (!part)
            throw UsageError(RangeMessage(subject, range) + ": " + Quoted(shown.value_or("")));
        return ReadNumber(*part, range, subject, shown.value_or(*part));
    };
    switch (row.Form) {
    case ValueForm::None: break;
    case ValueForm::Text:
        // An absent text and "--cases=" are both refused.
        if (value.Text.empty())
            throw UsageError(std::string(subject) + " の値がありません");
        break;
    // The hole is read against HoleRange, and then the count is read in the row's range. So "3"
    // with "10" gives Hole 3 and Number 10.
    case ValueForm::HoleCount: value.Hole = static_cast<std::uint8_t>(number(hole, HoleRange)); [[fallthrough]];
    case ValueForm::Number: value.Number = number(text, row.Range); break;
    case ValueForm::Points: {
        // ReadPoints runs even on the empty text of a missing value, and both failures get the
        // same message. Number holds thousandths, so "2.5" becomes 2500.
        const auto points = ReadPoints(value.Text, row.Range.Max);
        if (!text || !points)
            throw UsageError(RangeMessage(subject, row.Range) + " (小数は " + std::to_string(PointsDecimals) +
                             " 桁まで): " + Quoted(shown.value_or(value.Text)));
        value.Number = *points;
        break;
    }
    case ValueForm::Choice: {
        // Matching is exact and case-sensitive. A missing value never matches anything.
        const auto chosen = text ? std::find(row.Choices.begin(), row.Choices.end(), *text) : row.Choices.end();
        if (chosen == row.Choices.end())
            throw UsageError(ChoiceMessage(subject, row.Choices) + ": " + Quoted(shown.value_or(value.Text)));
        value.Number = static_cast<std::uint64_t>(chosen - row.Choices.begin());
        break;
    }
    }
    return value;
}

std::string HelpLines(const SettingRow& row, std::string_view help)
{
    std::string lines = "  " + std::string(row.Option);
    if (!row.Placeholder.empty())
        lines += " " + std::string(row.Placeholder);
    // The help starts at column 20, or two spaces past a longer head. "  --steps-each K" (16
    // bytes) gets 4 spaces, and "  --relative-to DIR" (19 bytes) gets 2.
    lines.append(std::max<std::size_t>(HelpColumn, lines.size() + 2) - lines.size(), ' ');
    const std::pair<std::string_view, std::string> filled[] = {
        {"{range}", Span(row.Range)},
        {"{holes}", Span(HoleRange)},
        {"{steps-each}", std::to_string(MachineLimits::DefaultStepsEach)},
        {"{max-steps}", std::to_string(MachineLimits::DefaultMaxSteps)},
        {"{total-steps}", std::to_string(DefaultSweepTotalSteps)},
    };
    while (!help.empty()) {
        const std::size_t brace = help.find('{');
        const std::size_t end = help.find('\n');
        // A line end that comes before any brace is copied along with its line, and the next line
        // is indented to the help column.
        if (end < brace) {
            lines.append(help.substr(0, end + 1)).append(HelpColumn, ' ');
            help.remove_prefix(end + 1);
            continue;
        }
        lines.append(help.substr(0, brace));
        // With no brace left, the rest has just been appended; when there is no line end either,
        // both searches were npos.
        if (brace == std::string_view::npos)
            break;
        help.remove_prefix(brace);
        const auto* fill = std::find_if(std::begin(filled), std::end(filled),
                                        [help](const auto& f) { return help.starts_with(f.first); });
        // A brace of the help itself stays as written.
        const std::size_t taken = fill == std::end(filled) ? 1 : fill->first.size();
        // An unknown brace writes "{" and moves on by one byte, so the text after it is read as
        // plain help.
        lines.append(fill == std::end(filled) ? std::string_view("{") : std::string_view(fill->second));
        help.remove_prefix(taken);
    }
    return lines + "\n";
}

}  // namespace sekiran
