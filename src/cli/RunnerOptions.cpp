#include "cli/RunnerOptions.h"

#include <charconv>
#include <string_view>

#include "text/TerminalText.h"

namespace sekiran {

namespace {

// Plain decimal digits only: no sign, blank or hexadecimal prefix, so that a
// typing slip is reported rather than read as something else.
std::optional<std::uint64_t> Decimal(std::string_view text, std::uint64_t max)
{
    std::uint64_t value = 0;
    // from_chars takes digits alone for an unsigned type: no sign, blank or prefix.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

// An argument inside a message, so that no control character in it reaches the terminal.
std::string Quoted(std::string_view argument)
{
    return "'" + EscapeControls(argument) + "'";
}

// `rule` says what is expected, for the message: "--start の行番号は 1 から 255 です".
std::uint64_t Number(std::string_view text, std::uint64_t min, std::uint64_t max, const char* rule)
{
    const auto value = Decimal(text, max);
    if (!value || *value < min)
        throw UsageError(std::string(rule) + ": " + Quoted(text));
    return *value;
}

std::pair<int, std::uint32_t> HoleCount(std::string_view text)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        throw UsageError("--set は 穴=石の数 の形で指定します: " + Quoted(text));
    const auto hole = Number(text.substr(0, equals), 1, 255, "--set の穴の番号は 1 から 255 です");
    const auto count = Number(text.substr(equals + 1), 0, UINT32_MAX,
                              "--set の石の数は 0 から 4294967295 です");
    return {static_cast<int>(hole), static_cast<std::uint32_t>(count)};
}

}  // namespace

RunnerOptions ParseRunnerOptions(const std::vector<std::string>& arguments)
{
    RunnerOptions options;
    bool optionsEnded = false;
    // The first option given that belongs to only one of the two modes.
    std::string singleRunOption;
    std::string gradingOption;
    const auto note = [](std::string& first, std::string_view name) {
        if (first.empty())
            first = name;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument.substr(0, 2) != "--") {
            options.Files.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = argument;
        std::optional<std::string_view> value;
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        if (name == "--trace" || name == "--help") {
            if (value)
                throw UsageError(std::string(name) + " は値をとりません");
            (name == "--trace" ? options.Trace : options.Help) = true;
            if (name == "--trace")
                note(singleRunOption, name);
            continue;
        }
        if (name != "--start" && name != "--set" && name != "--steps-each" && name != "--max-steps" &&
            name != "--cases" && name != "--jobs" && name != "--junit")
            throw UsageError("知らないオプションです: " + Quoted(argument));
        if (!value) {
            if (i + 1 == arguments.size())
                throw UsageError(std::string(name) + " の値がありません");
            value = arguments[++i];
        }
        if (name == "--start" || name == "--set" || name == "--steps-each")
            note(singleRunOption, name);
        else if (name == "--jobs" || name == "--junit")
            note(gradingOption, name);
        if ((name == "--cases" || name == "--junit") && value->empty())
            throw UsageError(std::string(name) + " の値がありません");

        if (name == "--start")
            options.StartLine =
                static_cast<int>(Number(*value, 1, 255, "--start の行番号は 1 から 255 です"));
        else if (name == "--set")
            options.Counts.push_back(HoleCount(*value));
        else if (name == "--steps-each")
            options.StepsEach = std::to_string(
                Number(*value, 0, INT32_MAX, "--steps-each のステップ数は 0 から 2147483647 です"));
        else if (name == "--max-steps")
            options.MaxSteps = static_cast<std::uint32_t>(
                Number(*value, 0, UINT32_MAX, "--max-steps のステップ数は 0 から 4294967295 です"));
        else if (name == "--cases")
            options.Cases = *value;
        else if (name == "--jobs")
            options.Jobs =
                static_cast<unsigned>(Number(*value, 1, 1024, "--jobs のジョブ数は 1 から 1024 です"));
        else
            options.Junit = *value;
    }
    if (options.Cases && !singleRunOption.empty())
        throw UsageError("--cases と " + singleRunOption + " は一緒に使えません");
    if (!options.Cases && !gradingOption.empty())
        throw UsageError(gradingOption + " は --cases と一緒に使います");
    if (!options.Cases && options.Files.size() > 1)
        throw UsageError("プログラムファイルは1つだけ指定してください: '" + options.Files[1] + "'");
    if (options.Files.empty() && !options.Help)
        throw UsageError("プログラムファイルを指定してください");
    if (!options.Cases && !options.Files.empty())
        options.Path = options.Files.front();
    return options;
}

std::optional<std::uint64_t> PlainDecimal(std::string_view text, std::uint64_t max)
{
    return Decimal(text, max);
}

const char* UsageText()
{
    return "使い方: sekiran-run FILE.sek [--start N] [--set HOLE=COUNT]... [--steps-each K]\n"
           "                   [--max-steps N] [--trace]\n"
           "       sekiran-run --cases CASES FILE.sek... [--jobs N] [--junit OUT.xml]\n"
           "                   [--max-steps N]\n"
           "プログラムファイルを読み込み、穴に石を入れ、開始行から命令が空白の行で\n"
           "停止するまで実行して、実行行・ステップ数・石のある穴を表示します。\n"
           "  --start N         開始行 (1〜255、既定は 1)\n"
           "  --set HOLE=COUNT  穴 HOLE (1〜255) に COUNT 個の石を入れる (くり返し可)\n"
           "  --steps-each K    連続実行の一区切りのステップ数 (既定は 1000、0 は 1)\n"
           "  --max-steps N     ステップ数が N に達したら次の I, D, J 行の前で止める\n"
           "  --trace           実行した行ごとに1行を表示する\n"
           "  --help            この説明を表示する\n"
           "--cases では各ファイルを CASES の各ケースで実行し、結果を照合します。\n"
           "  --cases CASES     ケースファイル (1行に1ケース: 名前: 準備 -> 期待)\n"
           "  --jobs N          同時に調べるファイルの数 (1〜1024、既定はハードウェアスレッド数)\n"
           "  --junit OUT.xml   JUnit XML の報告も書く\n"
           "  --max-steps N     max-steps を書いていないケースの上限 (既定は 100000000)\n"
           "終了コード: 0 終了, 1 内部エラー, 2 使い方の誤り, 3 不適切なオペランド,\n"
           "            4 範囲チェックエラー/整数のオーバーフロー, 5 ファイルのエラー,\n"
           "            6 --max-steps で停止; --cases では 0 すべて合格, 7 不合格あり\n";
}

}  // namespace sekiran
