// Arguments sekiran-run refuses, and its help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunnerFixture.h"

using namespace sekiran::test;
using namespace std::string_literals;

TEST_F(SekiranRunTest, BadArgumentsGetAMessageAndAPointerToHelp)
{
    const std::string add = Example("add.sek");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--trace"},
        {add, add},
        {add, "--start", "0"},
        {add, "--start", "256"},
        {add, "--start", "abc"},
        {add, "--start"},
        {add, "--set", "0=1"},
        {add, "--set", "256=1"},
        {add, "--set", "1=-1"},
        {add, "--set", "1=abc"},
        {add, "--set", "1=4294967296"},
        {add, "--set", "1"},
        {add, "--set", "=5"},
        {add, "--steps-each", "-5"},
        {add, "--max-steps", "-1"},
        {add, "--max-steps", " 5"},
        {add, "--trace=yes"},
        {add, "--unknown"},
    };
    for (const auto& arguments : cases) {
        std::string shown;
        for (const auto& a : arguments)
            shown += "'" + a + "' ";
        const Outcome o = Run(arguments);
        EXPECT_EQ(o.exitCode, 2) << shown;
        EXPECT_EQ(o.err.rfind("sekiran-run: ", 0), 0u) << shown << o.err;
        // The one message and where to read more, as GNU tools say it: not the whole usage.
        EXPECT_EQ(o.err.substr(o.err.find('\n') + 1), "詳しくは 'sekiran-run --help' を実行してください。\n") << shown;
        EXPECT_EQ(o.out, "") << shown;
    }
}

TEST_F(SekiranRunTest, HelpAndOptionsAfterTheFile)
{
    Outcome o = Run({"--help"});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out.rfind("使い方: sekiran-run FILE.sek", 0), 0u);

    // "--" lets a file name begin with "--"; the last --set of a hole wins.
    Program("--odd.sek", "I\t1\r\n");
    o = Run({"--set", "1=5", "--set", "1=2", "--", "--odd.sek"}, "C.UTF-8", true);
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out, "result\tended\nline\t2\nsteps\t1\nyields\t1\nhole\t1\t3\n");
}

TEST_F(GradingTest, OptionsOfTheOtherModeAreUsageErrors)
{
    const std::vector<std::vector<std::string>> arguments = {
        {"--cases", cases},
        {"--cases", cases, correct, "--trace"},
        {"--cases", cases, correct, "--set", "1=2"},
        {"--cases", cases, correct, "--start", "2"},
        {"--cases", cases, correct, "--steps-each", "5"},
        {"--cases=", correct},
        {"--cases", cases, correct, "--junit="},
        {"--cases", cases, correct, "--jobs", "0"},
        {"--cases", cases, correct, "--jobs", "1025"},
        {"--cases", cases, correct, "--jobs"},
        {correct, "--jobs", "2"},
        {correct, "--junit", "out.xml"},
        {correct, "--vpl", "out.txt"},
        {correct, correct},
    };
    for (const auto& a : arguments) {
        std::string shown;
        for (const auto& s : a)
            shown += "'" + s + "' ";
        const Outcome o = Run(a);
        EXPECT_EQ(o.exitCode, 2) << shown;
        EXPECT_EQ(o.err.rfind("sekiran-run: ", 0), 0u) << shown << o.err;
        EXPECT_EQ(o.err.find("sekiran-run --cases CASES FILE.sek..."), std::string::npos) << shown;
        EXPECT_NE(o.err.find("'sekiran-run --help'"), std::string::npos) << shown;
        EXPECT_EQ(o.out, "") << shown;
    }
}
