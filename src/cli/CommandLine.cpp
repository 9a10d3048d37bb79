#include "cli/CommandLine.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "cli/ReportOutput.h"
#include "cli/SettingTable.h"
#include "text/TerminalText.h"

namespace sekiran {

std::string Quoted(std::string_view argument)
{
    return "'" + Printable(argument) + "'";
}

std::uint64_t UsageNumber(std::string_view text, const NumberRange& range)
{
    const auto number = PlainNumber(text, range);
    if (!number)
        throw UsageError(std::string(range.Message) + ": " + Quoted(text));
    return *number;
}

namespace {

Value Read(const OptionRow& row, std::string_view text)
{
    Value value{text};
    switch (row.Form) {
    case ValueForm::None:
        break;
    case ValueForm::Text:
        if (text.empty())
            throw UsageError(std::string(row.Name) + " の値がありません");
        break;
    case ValueForm::Number:
        value.Number = UsageNumber(text, row.Range);
        break;
    case ValueForm::HoleCount: {
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos)
            throw UsageError(std::string(row.Name) + " は 穴=石の数 の形で指定します: " + Quoted(text));
        value.Hole = static_cast<std::uint8_t>(UsageNumber(text.substr(0, equals), OptionHoleRange));
        value.Number = UsageNumber(text.substr(equals + 1), row.Range);
        break;
    }
    case ValueForm::Choice: {
        const auto chosen = std::find(row.Choices.begin(), row.Choices.end(), text);
        if (chosen == row.Choices.end())
            throw UsageError(std::string(row.Range.Message) + ": " + Quoted(text));
        value.Number = static_cast<std::uint64_t>(chosen - row.Choices.begin());
        break;
    }
    }
    return value;
}

const OptionRow* Row(std::string_view name)
{
    for (const OptionRow& row : OptionRows())
        if (row.Name == name)
            return &row;
    return nullptr;
}

// Whether two names reach one file: the same device and inode when both
// exist, else the same path once the links of its folders are resolved.
bool SameFile(const std::string& first, const std::string& second)
{
    struct stat a, b;
    if (stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    const auto resolved = [](const std::string& name) {
        std::error_code error;
        std::filesystem::path path = std::filesystem::absolute(name, error);
        if (!error)
            path = std::filesystem::weakly_canonical(path, error);
        return error ? std::filesystem::path(name) : path;
    };
    return first == second || resolved(first) == resolved(second);
}

// A report named like a program file is a submission whose report name was forgotten.
void RefuseReportOverInput(const CommandLine& line, const std::string& option, const std::string& path)
{
    if (path.size() >= 4 && strncasecmp(path.c_str() + path.size() - 4, ".sek", 4) == 0)
        throw UsageError(option + " の報告ファイルがプログラムファイル (.sek) です: " + Quoted(path));
    struct stat report;
    if (stat(path.c_str(), &report) != 0)
        return;  // a report that does not exist yet replaces nothing
    const auto same = [&report](const std::string& path) {
        struct stat input;
        return stat(path.c_str(), &input) == 0 && input.st_dev == report.st_dev && input.st_ino == report.st_ino;
    };
    if ((line.Cases && same(*line.Cases)) || std::any_of(line.Files.begin(), line.Files.end(), same))
        throw UsageError(option + " の報告ファイルが入力のファイルと同じです: " + Quoted(path));
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    // The first option given that belongs to only one of the two modes.
    std::string_view singleRunOption;
    std::string_view gradingOption;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument.substr(0, 2) != "--") {
            line.Files.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = argument;
        std::optional<std::string_view> text;
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            text = argument.substr(equals + 1);
        }
        const OptionRow* row = Row(name);
        if (!row)
            throw UsageError("知らないオプションです: " + Quoted(argument));
        if (row->Form == ValueForm::None && text)
            throw UsageError(std::string(name) + " は値をとりません");
        if (row->Form != ValueForm::None && !text) {
            if (i + 1 == arguments.size())
                throw UsageError(std::string(name) + " の値がありません");
            text = arguments[++i];
        }
        std::string_view& first = row->Mode == RunMode::Single ? singleRunOption : gradingOption;
        if (row->Mode != RunMode::Both && first.empty())
            first = row->Name;
        row->Set(line, Read(*row, text.value_or("")));
    }
    if (line.Cases && !singleRunOption.empty())
        throw UsageError("--cases と " + std::string(singleRunOption) + " は一緒に使えません");
    if (!line.Cases && !gradingOption.empty())
        throw UsageError(std::string(gradingOption) + " は --cases と一緒に使います");
    if (!line.Cases && line.Files.size() > 1)
        throw UsageError("プログラムファイルは1つだけ指定してください: " + Quoted(line.Files[1]));
    if (line.Files.empty() && !line.Help)
        throw UsageError("プログラムファイルを指定してください");
    CheckSweep(line);
    return line;
}

std::vector<ReportName> ReportNames(const CommandLine& line)
{
    const std::pair<const char*, const std::optional<std::string>*> reports[] = {
        {"--junit", &line.Junit}, {"--gradescope", &line.Gradescope}, {"--tap", &line.Tap},
        {"--coderunner", &line.CodeRunner}, {"--vpl", &line.Vpl}, {"--prairielearn", &line.PrairieLearn}};
    std::vector<ReportName> names;
    for (const auto& [option, report] : reports)
        if (*report)
            names.push_back({option, **report});
    return names;
}

void RefuseReportOverInput(const CommandLine& line)
{
    std::vector<ReportName> files = ReportNames(line);
    const char* toStandardOutput = nullptr;
    std::erase_if(files, [&](const ReportName& report) {
        if (ReportOutput::KindOf(report.Name) != ReportOutput::Kind::StandardOutput)
            return false;
        if (toStandardOutput)
            throw UsageError(std::string("標準出力に書ける報告は1つだけです: ") + toStandardOutput + " と " +
                             report.Option);
        toStandardOutput = report.Option;
        return true;
    });
    if (line.Plot)
        files.push_back({"--plot", *line.Plot});
    for (const ReportName& report : files)
        RefuseReportOverInput(line, report.Option, report.Name);
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (SameFile(files[k].Name, files[i].Name))
                throw UsageError(std::string(files[k].Option) + " と " + files[i].Option +
                                 " の報告ファイルが同じです: " + Quoted(files[i].Name));
}

const char* UsageHint()
{
    return "詳しくは 'sekiran-run --help' を実行してください。\n";
}

const char* UsageText()
{
    return "使い方: sekiran-run FILE.sek [--start N] [--set HOLE=COUNT]... [--steps-each K]\n"
           "                   [--max-steps N] [--trace] [--profile]\n"
           "       sekiran-run FILE.sek --vary HOLE=A..B [--vary HOLE=C..D] [--plot OUT.svg]\n"
           "                   [--start N] [--set HOLE=COUNT]... [--max-steps N]\n"
           "                   [--total-steps N]\n"
           "       sekiran-run --cases CASES FILE.sek... [--jobs N] [--junit OUT.xml]\n"
           "                   [--gradescope OUT.json] [--tap OUT.tap] [--coderunner OUT.json]\n"
           "                   [--vpl OUT.txt] [--prairielearn OUT.json] [--max-steps N]\n"
           "プログラムファイルを読み込み、穴に石を入れ、開始行から命令が空白の行で\n"
           "停止するまで実行して、実行行・ステップ数・石のある穴を表示します。\n"
           "  --start N         開始行 (1〜255、既定は 1)\n"
           "  --set HOLE=COUNT  穴 HOLE (1〜255) に COUNT 個の石を入れる (くり返し可)\n"
           "  --steps-each K    連続実行の一区切りのステップ数 (既定は 1000、0 は 1)\n"
           "  --max-steps N     ステップ数が N に達したら次の I, D, J 行の前で止める\n"
           "  --trace           実行した行ごとに1行を表示する\n"
           "  --profile         各行の実行回数と各穴の最大の石の数も表示する\n"
           "  --vary HOLE=A..B  穴 HOLE の石を A から B まで変えて実行し、ステップ数と\n"
           "                    石の数を多項式で表す (2つまで; 既定の上限 100000000 ステップ)\n"
           "  --plot OUT.svg    --vary のステップ数のグラフを SVG で書く\n"
           "  --total-steps N   --vary の全実行のステップ数の上限 (既定は 10000000000)\n"
           "  --help            この説明を表示する\n"
           "--cases では各ファイルを CASES の各ケースで実行し、結果を照合します。\n"
           "  --cases CASES     ケースファイル (1行に1ケース: 名前: 準備 -> 期待)\n"
           "  --jobs N          同時に調べるファイルの数 (1〜1024、既定はハードウェアスレッド数)\n"
           "  --junit OUT.xml   JUnit XML の報告も書く\n"
           "  --gradescope OUT.json  Gradescope の results.json も書く (点数は points=N)\n"
           "  --tap OUT.tap     TAP version 13 の報告も書く\n"
           "  --coderunner OUT.json  Moodle CodeRunner の採点結果 (JSON) も書く\n"
           "  --vpl OUT.txt     Moodle VPL の評価の出力も書く\n"
           "  --prairielearn OUT.json  PrairieLearn の results.json も書く\n"
           "  報告の名前が - なら標準出力に書き、記録は表示しない (1つだけ)\n"
           "  --max-steps N     max-steps を書いていないケースの上限 (既定は 100000000)\n"
           "終了コード: 0 終了, 1 内部エラー, 2 使い方の誤り, 3 不適切なオペランド,\n"
           "            4 範囲チェックエラー/整数のオーバーフロー, 5 ファイルのエラー,\n"
           "            6 --max-steps で停止; --cases では 0 すべて合格, 7 不合格あり\n";
}

}  // namespace sekiran
