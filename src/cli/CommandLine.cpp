/*
 * Turns the runner's arguments into a CommandLine by looking each "--option" up in the setting
 * table, then checks which combinations the run modes allow. Checking report paths against files
 * on disk is a separate step, RefuseReportOverInput(line), which guards against reports
 * overwriting inputs or each other. Synopsis and UsageText build the help from SettingRows and
 * ReportKinds, so a row added there appears in the help.
 */
#include "cli/CommandLine.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

#include "cli/ReportKinds.h"
#include "cli/ReportOutput.h"
#include "cli/SettingTable.h"
#include "files/FileIdentity.h"
#include "text/TerminalText.h"

namespace sekiran {

// Wraps the printable form of the argument in single quotes for messages.
std::string Quoted(std::string_view argument)
{
    return "'" + Printable(argument) + "'";
}

namespace {

// A hole-count option must read "HOLE=COUNT" and is split at its first '=': "3=12" gives hole "3"
// and count "12". Other forms read the whole text with no hole, and errors name the row's Option.
Value Read(const SettingRow& row, std::string_view text)
{
    if (row.Form != ValueForm::HoleCount)
        return ReadValue(row, row.Option, std::nullopt, text);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        throw UsageError(std::string(row.Option) + " は 穴=石の数 の形で指定します: " + Quoted(text));
    return ReadValue(row, row.Option, text.substr(0, equals), text.substr(equals + 1));
}

// Rows with an empty Option never match, so an unknown name gives nullptr.
const SettingRow* Row(std::string_view name)
{
    for (const SettingRow& row : SettingRows())
        if (!row.Option.empty() && row.Option == name)
            return &row;
    return nullptr;
}

// Whether two names reach one file: the same device and inode when both
// exist, else the same path once the links of its folders are resolved.
bool SameFile(const std::string& first, const std::string& second)
{
    const std::optional<FileIdentity> a = IdentityOf(first), b = IdentityOf(second);
    if (a && b && a->Exists && b->Exists)
        return a->SameFile(*b);
    // When either identity is missing, each name is made absolute and resolved as far as it
    // exists; a name that fails to resolve is compared as written.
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
    // The ".sek" ending is matched without regard to case, so "OUT.SEK" is refused too.
    if (path.size() >= 4 && strncasecmp(path.c_str() + path.size() - 4, ".sek", 4) == 0)
        throw UsageError(option + " の報告ファイルがプログラムファイル (.sek) です: " + Quoted(path));
    const std::optional<FileIdentity> report = IdentityOf(path);
    if (!report || !report->Exists)
        return;  // a report that does not exist yet replaces nothing
    const auto same = [&report](const std::string& path) {
        const std::optional<FileIdentity> input = IdentityOf(path);
        return input && input->Exists && input->SameFile(*report);
    };
    // Compares against the cases file and every program file by file identity.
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
        // Every argument that does not start with "--" is a file, including "-", and so is
        // everything after "--".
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
        // Splits at the first '=', so "--set=3=12" gives the name "--set" and the text "3=12".
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            text = argument.substr(equals + 1);
        }
        const SettingRow* row = Row(name);
        if (!row)
            throw UsageError("知らないオプションです: " + Quoted(argument));
        if (row->Form == ValueForm::None && text)
            throw UsageError(std::string(name) + " は値をとりません");
        // The next argument becomes the value even when it starts with "--", so "--start 3" and
        // "--start=3" read the same.
        if (row->Form != ValueForm::None && !text) {
            if (i + 1 == arguments.size())
                throw UsageError(std::string(name) + " の値がありません");
            text = arguments[++i];
        }
        // Records the first option that belongs to only one mode, for the conflict messages;
        // options for both modes are not recorded.
        std::string_view& first = row->Mode == RunMode::Single ? singleRunOption : gradingOption;
        if (row->Mode != RunMode::Both && first.empty())
            first = row->Option;
        // An option that takes no value is read from empty text.
        const Value value = Read(*row, text.value_or(""));
        // A report path is stored under the report's option name, so a repeated report option
        // keeps its last path.
        if (row->Report)
            line.Reports[row->Report->Option] = std::string(value.Text);
        else
            row->SetOption(line, value);
    }
    // The mode checks come first, then the checks that --expect-from needs --check, no program
    // files and no reports.
    if (line.Cases && !singleRunOption.empty())
        throw UsageError("--cases と " + std::string(singleRunOption) + " は一緒に使えません");
    if (!line.Cases && !gradingOption.empty())
        throw UsageError(std::string(gradingOption) + " は --cases と一緒に使います");
    if (!line.Cases && line.Files.size() > 1)
        throw UsageError("プログラムファイルは1つだけ指定してください: " + Quoted(line.Files[1]));
    if (line.ExpectFrom) {
        if (line.Check.empty())
            throw UsageError("--expect-from には期待にする穴の --check が要ります");
        if (!line.Files.empty())
            throw UsageError("--expect-from では採点するファイルは指定しません: " + Quoted(line.Files[0]));
        if (const std::vector<ReportName> reports = ReportNames(line); !reports.empty())
            throw UsageError(std::string("--expect-from と ") + reports[0].Option + " は一緒に使えません");
    } else if (!line.Check.empty()) {
        throw UsageError("--check は --expect-from と一緒に使います");
    }
    if (line.VplGradeMax && !line.Reports.count("--vpl"))
        throw UsageError("--vpl-grade-max は --vpl と一緒に使います");
    // Help and --expect-from are the only ways to run without a program file.
    if (line.Files.empty() && !line.Help && !line.ExpectFrom)
        throw UsageError("プログラムファイルを指定してください");
    CheckSweep(line);
    return line;
}

// Lists reports in ReportKinds order, with --plot last when it is given.
std::vector<ReportName> ReportNames(const CommandLine& line)
{
    std::vector<ReportName> names;
    for (const ReportKind& kind : ReportKinds())
        if (const auto report = line.Reports.find(kind.Option); report != line.Reports.end())
            names.push_back({kind.Option.data(), report->second});
    if (line.Plot)
        names.push_back({"--plot", *line.Plot});
    return names;
}

// At most one report may go to standard output, and that report is left out of the file checks.
// Every other path is checked against the inputs, then each pair is compared with SameFile, so two
// reports written to one file are refused with both options named.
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

namespace {

// The three ways to call the runner: what each begins with, then its options
// as "[--start N]", broken into lines of at most 82 columns.
std::string Synopsis()
{
    // The grading form lists --jobs, then each report option with --vpl-grade-max right after
    // --vpl, then --relative-to and --max-steps.
    std::vector<std::string_view> grading = {"--jobs"};
    for (const ReportKind& kind : ReportKinds()) {
        grading.push_back(kind.Option);
        if (kind.Option == "--vpl")
            grading.push_back("--vpl-grade-max");
    }
    grading.push_back("--relative-to");
    grading.push_back("--max-steps");
    const struct {
        std::string_view Lead;
        std::vector<std::string_view> Options;
    } forms[] = {
        {"FILE.sek", {"--start", "--set", "--steps-each", "--max-steps", "--trace", "--profile"}},
        {"FILE.sek --vary HOLE=A..B [--vary HOLE=C..D]",
         {"--plot", "--start", "--set", "--max-steps", "--total-steps"}},
        {"--cases CASES FILE.sek...", grading},
        {"--cases CASES --expect-from REF.sek --check HOLES", {"--max-steps"}},
    };
    constexpr std::size_t Width = 82;
    const std::string indent(19, ' ');
    std::string text;
    for (const auto& form : forms) {
        // The first form starts with the usage label, and later forms are aligned under it with
        // the 19 columns that `indent` also uses.
        text += text.empty() ? "使い方: sekiran-run " : "       sekiran-run ";
        std::size_t column = indent.size() + form.Lead.size();
        text += form.Lead;
        for (const std::string_view option : form.Options) {
            // Every option listed in the forms must have a row, because the row pointer is
            // dereferenced without a check.
            const SettingRow& row = *Row(option);
            std::string word = "[" + std::string(row.Option) +
                               (row.Placeholder.empty() ? "" : " " + std::string(row.Placeholder)) + "]" +
                               (row.Form == ValueForm::HoleCount ? "..." : "");
            // A word that would pass column 82 starts a new line under the indent; otherwise it
            // follows a single space.
            if (column + 1 + word.size() > Width) {
                text += "\n" + indent;
                column = indent.size();
            } else {
                text += ' ';
                ++column;
            }
            text += word;
            column += word.size();
        }
        text += '\n';
    }
    return text;
}

}  // namespace

const char* UsageText()
{
    // Built on the first call and kept in a static, so the returned pointer stays valid for the
    // rest of the run. Help for grading-only rows goes to the grading section and all other help
    // goes to the single-run section; GradingHelp adds a second entry for the grading section.
    static const std::string text = [] {
        std::string single, grading, gradingToo;
        for (const SettingRow& row : SettingRows()) {
            if (!row.Help.empty())
                (row.Mode == RunMode::Grading ? grading : single) += HelpLines(row, row.Help);
            if (!row.GradingHelp.empty())
                gradingToo += HelpLines(row, row.GradingHelp);
        }
        return Synopsis() +
               "プログラムファイルを読み込み、穴に石を入れ、開始行から命令が空白の行で\n"
               "停止するまで実行して、実行行・ステップ数・石のある穴を表示します。\n" +
               single + "--cases では各ファイルを CASES の各ケースで実行し、結果を照合します。\n" + grading +
               "  報告の名前が - なら標準出力に書き、記録は表示しない (1つだけ)\n" + gradingToo +
               "終了コード: 0 終了, 1 内部エラー, 2 使い方の誤り, 3 不適切なオペランド,\n"
               "            4 範囲チェックエラー/整数のオーバーフロー, 5 ファイルのエラー,\n"
               "            6 --max-steps で停止; --cases では 0 すべて合格, 7 不合格あり\n";
    }();
    return text.c_str();
}

}  // namespace sekiran
