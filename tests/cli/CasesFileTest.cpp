#include "cli/CasesFile.h"

#include <gtest/gtest.h>

#include "cli/CommandLine.h"

using namespace sekiran;

namespace {

std::string ErrorOf(const std::string& text)
{
    try {
        ParseCases(text, "c.txt");
    } catch (const UsageError& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace

TEST(CasesFileTest, ReadsSetupAndExpectationsInOrder)
{
    const auto cases =
        ParseCases("\xEF\xBB\xBF# a comment line\r\n"
                   "\r\n"
                   "  3x4 : 1=3 2=04\tstart=2 max-steps=50 steps-each=0 -> 3=12 steps<=200 others=0  # why\r\n"
                   "same hole both sides: 1=1 -> 1=1 result=max-steps steps=7\n"
                   "bare:->\n",
                   "c.txt");
    ASSERT_EQ(cases.Size(), 3u);

    const CaseView c = cases[0];
    EXPECT_EQ(c.Name, "3x4");
    EXPECT_EQ(c.Line, 3);
    EXPECT_EQ(std::vector<HoleCount>(c.Counts.begin(), c.Counts.end()), (std::vector<HoleCount>{{1, 3}, {2, 4}}));
    EXPECT_EQ(c.Settings.StartLine, 2);
    EXPECT_EQ(c.Settings.MaxSteps, 50u);
    EXPECT_EQ(c.Settings.StepsEach, 0u);
    using K = Expectation::Kind;
    ASSERT_EQ(c.Expect.size(), 4u);
    EXPECT_EQ(c.Expect[0].What, K::Hole);
    EXPECT_EQ(c.Expect[0].Hole, 3);
    EXPECT_EQ(c.Expect[0].Value, 12u);
    EXPECT_EQ(c.Expect[1].What, K::StepsAtMost);
    EXPECT_EQ(c.Expect[1].Value, 200u);
    EXPECT_EQ(c.Expect[2].What, K::OthersEmpty);
    // No result named: the program must end normally, checked last.
    EXPECT_EQ(c.Expect[3].What, K::Result);
    EXPECT_EQ(c.Expect[3].Result, RunResult::Ended);

    const CaseView d = cases[1];
    EXPECT_EQ(d.Line, 4);
    EXPECT_EQ(d.Settings.StartLine, 1);
    EXPECT_EQ(d.Settings.MaxSteps, std::nullopt);
    EXPECT_EQ(d.Settings.StepsEach, 1000u);
    ASSERT_EQ(d.Expect.size(), 3u);
    EXPECT_EQ(d.Expect[1].What, K::Result);
    EXPECT_EQ(d.Expect[1].Result, RunResult::MaxSteps);
    EXPECT_EQ(d.Expect[2].What, K::Steps);

    EXPECT_TRUE(cases[2].Counts.empty());
    ASSERT_EQ(cases[2].Expect.size(), 1u);
    EXPECT_EQ(cases[2].Expect[0].Result, RunResult::Ended);
}

TEST(CasesFileTest, EveryMistakeNamesTheFileAndLine)
{
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "c.txt: ケースがありません"},
        {"# only comments\n\n   \n", "c.txt: ケースがありません"},
        {"a 1=3 -> 3=1", "c.txt:1: 名前の後の ':' がありません"},
        {" : 1=3 -> 3=1", "c.txt:1: ケースの名前がありません"},
        {"a: 1=3 3=1", "c.txt:1: '->' がありません"},
        {"a: 1=3 - > 3=1", "c.txt:1: '->' がありません"},
        {"a: -> 3=1\n\n a : -> 3=2", "c.txt:3: ケースの名前 'a' は 1 行目にもあります"},
        // Setup tokens.
        {"a: 1 -> 3=1", "c.txt:1: 石の数は 0 から 4294967295 です: '1'"},
        {"a: x=1 -> 3=1", "c.txt:1: 知らない指定です: 'x=1'"},
        {"a: =1 -> 3=1", "c.txt:1: 知らない指定です: '=1'"},
        {"a: Start=2 -> 3=1", "c.txt:1: 知らない指定です: 'Start=2'"},
        {"a: 0=1 -> 3=1", "c.txt:1: 穴の番号は 1 から 255 です: '0=1'"},
        {"a: 256=1 -> 3=1", "c.txt:1: 穴の番号は 1 から 255 です: '256=1'"},
        {"a: 1=-1 -> 3=1", "c.txt:1: 石の数は 0 から 4294967295 です: '1=-1'"},
        {"a: 1=4294967296 -> 3=1", "c.txt:1: 石の数は 0 から 4294967295 です: '1=4294967296'"},
        {"a: 1=$10 -> 3=1", "c.txt:1: 石の数は 0 から 4294967295 です: '1=$10'"},
        {"a: 1= -> 3=1", "c.txt:1: 石の数は 0 から 4294967295 です: '1='"},
        {"a: start=0 -> 3=1", "c.txt:1: start の行番号は 1 から 255 です: 'start=0'"},
        {"a: start=256 -> 3=1", "c.txt:1: start の行番号は 1 から 255 です: 'start=256'"},
        {"a: start -> 3=1", "c.txt:1: start の行番号は 1 から 255 です: 'start'"},
        {"a: max-steps=4294967296 -> 3=1",
         "c.txt:1: max-steps のステップ数は 0 から 4294967295 です: 'max-steps=4294967296'"},
        {"a: steps-each=2147483648 -> 3=1",
         "c.txt:1: steps-each のステップ数は 0 から 2147483647 です: 'steps-each=2147483648'"},
        {"a: 1=3 1=4 -> 3=1", "c.txt:1: 同じ指定が2回あります: '1=4'"},
        {"a: 1=3 01=3 -> 3=1", "c.txt:1: 同じ指定が2回あります: '01=3'"},
        {"a: start=2 start=2 -> 3=1", "c.txt:1: 同じ指定が2回あります: 'start=2'"},
        {"a: result=ended -> 3=1", "c.txt:1: '->' の後に書く指定です: 'result=ended'"},
        {"a: others=0 -> 3=1", "c.txt:1: '->' の後に書く指定です: 'others=0'"},
        // Expectations.
        {"a: -> 3", "c.txt:1: 石の数は 0 から 4294967295 です: '3'"},
        {"a: -> 3=1 -> 3=2", "c.txt:1: 知らない指定です: '->'"},
        {"a: -> steps>=5", "c.txt:1: 知らない指定です: 'steps>=5'"},
        {"a: -> 3=12x", "c.txt:1: 石の数は 0 から 4294967295 です: '3=12x'"},
        {"a: -> 300=1", "c.txt:1: 穴の番号は 1 から 255 です: '300=1'"},
        {"a: -> others=1", "c.txt:1: others は others=0 とだけ書けます: 'others=1'"},
        {"a: -> others", "c.txt:1: others は others=0 とだけ書けます: 'others'"},
        {"a: -> result=done",
         "c.txt:1: result は ended, operand, range, overflow, max-steps のどれかです: 'result=done'"},
        {"a: -> result=Ended",
         "c.txt:1: result は ended, operand, range, overflow, max-steps のどれかです: 'result=Ended'"},
        {"a: -> steps=+5", "c.txt:1: steps のステップ数は 0 から 4294967295 です: 'steps=+5'"},
        {"a: -> steps<=4294967296", "c.txt:1: steps のステップ数は 0 から 4294967295 です: 'steps<=4294967296'"},
        {"a: -> 3=1 3=2", "c.txt:1: 同じ指定が2回あります: '3=2'"},
        {"a: -> steps=5 steps<=6", "c.txt:1: 同じ指定が2回あります: 'steps<=6'"},
        {"a: -> result=ended result=range", "c.txt:1: 同じ指定が2回あります: 'result=range'"},
        {"a: -> others=0 others=0", "c.txt:1: 同じ指定が2回あります: 'others=0'"},
        {"a: -> start=2", "c.txt:1: '->' の前に書く指定です: 'start=2'"},
        {"a: -> max-steps=9", "c.txt:1: '->' の前に書く指定です: 'max-steps=9'"},
        // The line counts every line of the file, blank and comment lines too.
        {"# head\r\n\r\na: -> 3=1\r\nb: -> 3=x\r\n", "c.txt:4: 石の数は 0 から 4294967295 です: '3=x'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.text), c.message) << c.text;
}

TEST(CasesFileTest, ManyCasesKeepTheirOwnPartsAndNamesAreFoundAgain)
{
    // Enough cases for the packed arrays and the name index to grow many times.
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "c" + std::to_string(i) + ": " + std::string(i % 3, ' ') + (i % 2 ? "1=" + std::to_string(i) : "") +
                " -> " + std::to_string(i % 255 + 1) + "=" + std::to_string(i) + "\n";
    const CaseTable cases = ParseCases(text, "c.txt");
    ASSERT_EQ(cases.Size(), 5000u);
    for (std::size_t i : {0u, 1u, 2u, 254u, 4999u}) {
        const CaseView c = cases[i];
        EXPECT_EQ(c.Name, "c" + std::to_string(i));
        EXPECT_EQ(c.Line, static_cast<int>(i + 1));
        ASSERT_EQ(c.Counts.size(), i % 2);
        if (i % 2) {
            EXPECT_EQ(c.Counts[0], (HoleCount{1, static_cast<std::uint32_t>(i)}));
        }
        ASSERT_EQ(c.Expect.size(), 2u);
        EXPECT_EQ(c.Expect[0].Hole, i % 255 + 1);
        EXPECT_EQ(c.Expect[0].Value, i);
    }
    EXPECT_EQ(ErrorOf(text + "c1234: -> 1=1\n"), "c.txt:5001: ケースの名前 'c1234' は 1235 行目にもあります");
}
