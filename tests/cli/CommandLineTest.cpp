// The command line read in process: every refusal with its exact message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CommandLine.h"

using namespace sekiran;

namespace {

// The message of the UsageError the arguments get, or "accepted".
std::string Refusal(const std::vector<std::string>& arguments)
{
    try {
        RefuseReportOverInput(ParseCommandLine(arguments));
        return "accepted";
    } catch (const UsageError& e) {
        return e.what();
    }
}

}  // namespace

TEST(CommandLine, EveryRefusalSaysWhatWasWrong)
{
    const std::string add = "add.sek";
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{}, "プログラムファイルを指定してください"},
        {{"--trace"}, "プログラムファイルを指定してください"},
        {{add, add}, "プログラムファイルは1つだけ指定してください: 'add.sek'"},
        {{add, "--start", "0"}, "--start の行番号は 1 から 255 です: '0'"},
        {{add, "--start", "256"}, "--start の行番号は 1 から 255 です: '256'"},
        {{add, "--start", "abc"}, "--start の行番号は 1 から 255 です: 'abc'"},
        {{add, "--start", "+1"}, "--start の行番号は 1 から 255 です: '+1'"},
        {{add, "--start="}, "--start の行番号は 1 から 255 です: ''"},
        {{add, "--start"}, "--start の値がありません"},
        {{add, "--set", "0=1"}, "--set の穴の番号は 1 から 255 です: '0'"},
        {{add, "--set", "256=1"}, "--set の穴の番号は 1 から 255 です: '256'"},
        {{add, "--set", "1=-1"}, "--set の石の数は 0 から 4294967295 です: '-1'"},
        {{add, "--set", "1=abc"}, "--set の石の数は 0 から 4294967295 です: 'abc'"},
        {{add, "--set", "1=4294967296"}, "--set の石の数は 0 から 4294967295 です: '4294967296'"},
        {{add, "--set", "1"}, "--set は 穴=石の数 の形で指定します: '1'"},
        {{add, "--set", "=5"}, "--set の穴の番号は 1 から 255 です: ''"},
        {{add, "--steps-each", "-5"}, "--steps-each のステップ数は 0 から 2147483647 です: '-5'"},
        {{add, "--steps-each", "2147483648"}, "--steps-each のステップ数は 0 から 2147483647 です: '2147483648'"},
        {{add, "--max-steps", "-1"}, "--max-steps のステップ数は 0 から 4294967295 です: '-1'"},
        {{add, "--max-steps", " 5"}, "--max-steps のステップ数は 0 から 4294967295 です: ' 5'"},
        {{add, "--max-steps", "4294967296"}, "--max-steps のステップ数は 0 から 4294967295 です: '4294967296'"},
        {{add, "--trace=yes"}, "--trace は値をとりません"},
        {{add, "--help=1"}, "--help は値をとりません"},
        {{add, "--unknown"}, "知らないオプションです: '--unknown'"},
        {{add, "--unknown=\x1b[2J"}, "知らないオプションです: '--unknown=\\x1B[2J'"},
        {{"--cases", "c.txt"}, "プログラムファイルを指定してください"},
        {{"--cases", "c.txt", add, "--trace"}, "--cases と --trace は一緒に使えません"},
        {{"--cases", "c.txt", add, "--set", "1=2"}, "--cases と --set は一緒に使えません"},
        {{"--start", "2", "--cases", "c.txt", add}, "--cases と --start は一緒に使えません"},
        {{"--cases", "c.txt", add, "--steps-each", "5"}, "--cases と --steps-each は一緒に使えません"},
        {{"--cases=", add}, "--cases の値がありません"},
        {{"--cases", "c.txt", add, "--junit="}, "--junit の値がありません"},
        {{"--cases", "c.txt", add, "--jobs", "0"}, "--jobs のジョブ数は 1 から 1024 です: '0'"},
        {{"--cases", "c.txt", add, "--jobs", "1025"}, "--jobs のジョブ数は 1 から 1024 です: '1025'"},
        {{"--cases", "c.txt", add, "--jobs"}, "--jobs の値がありません"},
        {{add, "--jobs", "2"}, "--jobs は --cases と一緒に使います"},
        {{add, "--junit", "out.xml"}, "--junit は --cases と一緒に使います"},
        {{add, "--vpl", "out.txt"}, "--vpl は --cases と一緒に使います"},
        {{"--cases", "c.txt", add, "--junit=-", "--tap", "-"}, "標準出力に書ける報告は1つだけです: --junit と --tap"},
        {{"--cases", "c.txt", add, "--junit", "report.SEK"},
         "--junit の報告ファイルがプログラムファイル (.sek) です: 'report.SEK'"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.arguments)
            shown += "'" + a + "' ";
        EXPECT_EQ(Refusal(c.arguments), c.message) << shown;
    }
}

TEST(CommandLine, AcceptedFormsAndTheirEdges)
{
    // Each range's ends, "=" and a separate value alike, "--" before a name
    // that looks like an option, and the help without a file.
    const std::vector<std::vector<std::string>> accepted = {
        {"add.sek", "--start", "1", "--start=255"},
        {"add.sek", "--set", "1=0", "--set=255=4294967295"},
        {"add.sek", "--steps-each", "0", "--steps-each=2147483647"},
        {"add.sek", "--max-steps", "0", "--max-steps=4294967295"},
        {"--", "--odd.sek"},
        {"--help"},
        {"--cases", "c.txt", "a.sek", "b.sek", "--jobs", "1024", "--junit", "-"},
    };
    for (const auto& arguments : accepted)
        EXPECT_EQ(Refusal(arguments), "accepted") << arguments.back();

    const CommandLine line = ParseCommandLine({"--set", "1=5", "--set", "1=2", "--", "--odd.sek"});
    EXPECT_EQ(line.Files, std::vector<std::string>{"--odd.sek"});
    ASSERT_EQ(line.Counts.size(), 2u);
    EXPECT_EQ(line.Counts.back().Hole, 1);
    EXPECT_EQ(line.Counts.back().Count, 2u);
}
