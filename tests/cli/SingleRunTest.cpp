// One program run by sekiran-run: its summary, trace and limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RunnerFixture.h"

using namespace sekiran::test;
using namespace std::string_literals;

TEST_F(SekiranRunTest, AnExampleEndsWithItsSummary)
{
    const Outcome o = Run({Example("add.sek"), "--set", "1=3", "--set=2=4"});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out, "result\tended\nline\t7\nsteps\t11\nyields\t2\nhole\t2\t7\n");
    EXPECT_EQ(o.err, "");
}

TEST_F(SekiranRunTest, TraceShowsEveryExecutedLine)
{
    // Columns: line, operation, operand, hole changed, its new count, steps.
    const Outcome o = Run({Example("clear.sek"), "--set", "1=1", "--trace"});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out,
              "trace\t1\t/\t\t\t\t0\n"
              "trace\t2\tD\t1\t1\t0\t1\n"
              "trace\t4\tJ\t.-2\t\t\t2\n"
              "trace\t2\tD\t1\t\t\t3\n"  // the hole is empty: D changes nothing
              "trace\t3\tJ\t5\t\t\t4\n"
              "trace\t5\t/\t\t\t\t4\n"
              "result\tended\nline\t6\nsteps\t4\nyields\t2\n");
}

TEST_F(SekiranRunTest, TraceConvertsProgramTextsFromShiftJis)
{
    // "I穴" is an I line (only the first letter counts); "/～①" a comment.
    const std::string path = Program("texts.sek", "I\x8c\x8a\t1\r\n/\x81\x60\x87\x40\t\r\n");
    const Outcome o = Run({path, "--trace"});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out.substr(0, o.out.find("result")), "trace\t1\tI穴\t1\t1\t1\t1\ntrace\t2\t/～①\t\t\t\t1\n");
    // Under the plain C locale the same bytes come out as UTF-8.
    EXPECT_EQ(Run({path, "--trace"}, "C").out, o.out);
}

TEST_F(SekiranRunTest, TraceFieldsAndQuotedArgumentsShowControlCharactersAsEscapes)
{
    // An operation that would retitle and clear the terminal, an LF inside an
    // operand, and a backslash, which escapes are told apart from.
    const std::string path = Program("hostile.sek", "/\x1b]0;owned\a\x1b[2J\tx\ny\\\r\n");
    const Outcome o = Run({path, "--trace"});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out.substr(0, o.out.find("result")), "trace\t1\t/\\x1B]0;owned\\x07\\x1B[2J\tx\\ny\\\\\t\t\t0\n");

    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } usage[] = {
        {{path, "--unknown\x1b[2J"}, "知らないオプションです: '--unknown\\x1B[2J'"},
        {{path, "x\x1b[31mRED\nline2"}, "プログラムファイルは1つだけ指定してください: 'x\\x1B[31mRED\\nline2'"},
        {{path, "--start",
          "\x9b"
          "2J"},
         "--start の行番号は 1 から 255 です: '\\x9B2J'"},
    };
    for (const auto& u : usage) {
        const Outcome bad = Run(u.arguments);
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_EQ(bad.err.substr(0, bad.err.find('\n')), "sekiran-run: " + u.message);
    }
    // A file's name in a message is escaped the same way.
    const std::string named = (dir / "\x1b]0;x\a.sek").string();
    const Outcome missing = Run({named});
    EXPECT_EQ(missing.err, "sekiran-run: " + dir.string() + "/\\x1B]0;x\\x07.sek: ファイルが見つかりません\n");
}

TEST_F(SekiranRunTest, StartLineAndStepsEachFollowTheWindowsRun)
{
    // From line 4 of add.sek: I 2, J 2, then the loop on an empty hole 1.
    Outcome o = Run({Example("add.sek"), "--start=4"});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out, "result\tended\nline\t7\nsteps\t4\nyields\t1\nhole\t2\t1\n");

    // Yields before a line whenever the step count is a multiple of k: with
    // k = 3 at steps 0 (before both line 1, a comment, and line 2), 3, 6 and 9.
    o = Run({Example("add.sek"), "--set", "1=3", "--steps-each", "3"});
    EXPECT_NE(o.out.find("steps\t11\nyields\t5\n"), std::string::npos) << o.out;
    // k = 0 runs as 1: a yield before each of the 13 lines and the empty line 7.
    o = Run({Example("add.sek"), "--set", "1=3", "--steps-each", "0"});
    EXPECT_NE(o.out.find("steps\t11\nyields\t14\n"), std::string::npos) << o.out;
}

TEST_F(SekiranRunTest, MaxStepsAllowsThatManyStepsAndNoMore)
{
    // I 1 and J 1 alternate; after 10 steps line 1 is next and hole 1 holds 5.
    const std::string loop = Program("loop.sek", Loop);
    Outcome o = Run({loop, "--max-steps", "10"});
    EXPECT_EQ(o.exitCode, 6);
    EXPECT_EQ(o.out, "result\tmax-steps\nline\t1\nsteps\t10\nyields\t1\nhole\t1\t5\n");

    o = Run({loop, "--max-steps", "0", "--set", "1=2"});
    EXPECT_EQ(o.exitCode, 6);
    EXPECT_EQ(o.out, "result\tmax-steps\nline\t1\nsteps\t0\nyields\t1\nhole\t1\t2\n");

    // add.sek with 3 stones takes 11 steps: a limit of 11 lets it end, and
    // the comment line after the last step does not count against it.
    o = Run({Example("add.sek"), "--set", "1=3", "--max-steps", "11"});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_NE(o.out.find("result\tended\nline\t7\nsteps\t11\n"), std::string::npos) << o.out;
    o = Run({Example("add.sek"), "--set", "1=3", "--max-steps", "10"});
    EXPECT_EQ(o.exitCode, 6);
    EXPECT_NE(o.out.find("line\t3\nsteps\t10\n"), std::string::npos) << o.out;
}

TEST_F(SekiranRunTest, MaxStepsHoldsForAnyYieldInterval)
{
    // The limit is watched from the yields until it is within one interval:
    // whether it falls on a yield, between two or before the first, the run
    // stops after exactly 10 steps, with the yields of every multiple of k.
    const std::string loop = Program("loop.sek", Loop);
    const struct {
        const char* stepsEach;
        int yields;
    } cases[] = {{"1", 11}, {"3", 4}, {"5", 3}, {"9", 2}, {"10", 2}, {"11", 1}, {"1000", 1}};
    for (const auto& c : cases) {
        const Outcome o = Run({loop, "--max-steps", "10", "--steps-each", c.stepsEach});
        EXPECT_EQ(o.exitCode, 6) << c.stepsEach;
        EXPECT_EQ(o.out,
                  "result\tmax-steps\nline\t1\nsteps\t10\nyields\t" + std::to_string(c.yields) + "\nhole\t1\t5\n")
            << c.stepsEach;
    }
}

TEST_F(SekiranRunTest, RunTimeFailuresPrintTheMessageAndTheStateLeft)
{
    struct Case {
        std::string program;
        std::vector<std::string> options;
        int exitCode;
        std::string err;
        std::string out;
    } cases[] = {
        // The operand message: nothing changes, the line stays.
        {"I\t1\r\nJ\t0\r\n",
         {},
         3,
         ":2: 不適切なオペランド\n",
         "result\toperand\nline\t2\nsteps\t1\nyields\t1\nhole\t1\t1\n"},
        // I on line 255: the stone is in, the line and the step count stay.
        {EmptyLines(254) + "I\t1\r\n",
         {"--start", "255"},
         4,
         ":255: 範囲チェックエラー\n",
         "result\trange\nline\t255\nsteps\t0\nyields\t1\nhole\t1\t1\n"},
        // A full hole: the overflow check fires before anything changes.
        {"I\t1\r\n",
         {"--set", "1=4294967295"},
         4,
         ":1: 整数のオーバーフロー\n",
         "result\toverflow\nline\t1\nsteps\t0\nyields\t1\nhole\t1\t4294967295\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.options;
        const std::string path = Program("failing.sek", c.program);
        arguments.insert(arguments.begin(), path);
        const Outcome o = Run(arguments);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.err;
        // The runner's name, the file and the execution line the run stopped on.
        EXPECT_EQ(o.err, "sekiran-run: " + path + c.err);
        EXPECT_EQ(o.out, c.out);
    }
}

TEST_F(SekiranRunTest, AFolderGivenAsTheProgramSaysItIsOne)
{
    const std::string folder = Program("folder.sek", "");
    std::filesystem::remove(folder);
    std::filesystem::create_directory(folder);
    const Outcome o = Run({folder});
    EXPECT_EQ(o.exitCode, 5);
    EXPECT_EQ(o.err, "sekiran-run: " + folder + ": フォルダーです\n");
    EXPECT_EQ(o.out, "");
}
