// Points with decimals, names relative to a folder, and cases written from a
// reference solution: the pieces teachers' tools build on.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/CaseText.h"
#include "cli/CasesFile.h"
#include "cli/Points.h"
#include "cli/RelativeName.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

using namespace sekiran;
using namespace sekiran::test;

namespace {

const std::string Runner = SEKIRAN_RUN_PATH;
const std::string Examples = SEKIRAN_EXAMPLES_DIR;

TEST(PointsTest, ReadsUpToThreeDecimalsExactly)
{
    const struct {
        const char* text;
        std::optional<std::uint64_t> thousandths;
    } cases[] = {
        {"0", 0},
        {"2", 2000},
        {"0.5", 500},
        {"2.125", 2125},
        {"007.10", 7100},
        {"1.500000", 1500},
        {"100.00000", 100000},
        {"1000000", 1000000000},
        {"1.0005", std::nullopt},
        {"1000000.001", std::nullopt},
        {"1000001", std::nullopt},
        {".5", std::nullopt},
        {"1.", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1,5", std::nullopt},
        {"1.5 ", std::nullopt},
        {"0x10", std::nullopt},
        {"1..5", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadPoints(c.text, 1000000), c.thousandths) << c.text;
}

TEST(PointsTest, WritesTheShortestDecimalAndScalesToTheNearestThousandth)
{
    EXPECT_EQ(PointsText(0), "0");
    EXPECT_EQ(PointsText(1500), "1.5");
    EXPECT_EQ(PointsText(2000), "2");
    EXPECT_EQ(PointsText(125), "0.125");
    EXPECT_EQ(PointsText(1050), "1.05");
    EXPECT_EQ(PointsText(1), "0.001");
    // 3 of 6 points on 100; 1 of 3 on 1 rounds down, 2 of 3 up; half a thousandth up.
    EXPECT_EQ(ScaledPoints(3000, 6000, 100000), 50000u);
    EXPECT_EQ(ScaledPoints(1000, 3000, 1000), 333u);
    EXPECT_EQ(ScaledPoints(2000, 3000, 1000), 667u);
    EXPECT_EQ(ScaledPoints(1, 2, 1), 1u);
    EXPECT_EQ(ScaledPoints(0, 0, 100000), 0u);
    // No overflow on the largest sums.
    EXPECT_EQ(ScaledPoints(UINT64_MAX / 2, UINT64_MAX, 1000000000), 500000000u);
}

TEST(RelativeNameTest, NamesAFileAsSeenFromItsFolder)
{
    const std::string here = std::filesystem::current_path().string();
    const struct {
        std::string path;
        std::string folder;
        std::string shown;
    } cases[] = {
        {"/grade/student/answer.sek", "/grade/student", "answer.sek"},
        {"/grade/student/answer.sek", "/grade/student/", "answer.sek"},
        {"/grade/student/sub/../answer.sek", "/grade", "student/answer.sek"},
        {"/autograder/submission/a b.sek", "/autograder/submission", "a b.sek"},
        {"answer.sek", ".", "answer.sek"},
        {"./x/answer.sek", "x", "answer.sek"},
        {here + "/x/y.sek", ".", "x/y.sek"},
        {"x/y.sek", here, "x/y.sek"},
        // Outside the folder, or the folder itself: as given.
        {"/other/answer.sek", "/grade/student", "/other/answer.sek"},
        {"../answer.sek", ".", "../answer.sek"},
        {"/grade/student", "/grade/student", "/grade/student"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RelativeName(c.path, c.folder), c.shown) << c.path << " from " << c.folder;
}

TEST(CaseTextTest, ALineReadsBackAsTheSameCase)
{
    const std::string text = "plain: 1=3 2=4 -> 3=12\n"
                             "settings: start=2 steps-each=7 max-steps=50 4=1 -> result=max-steps steps<=50\n"
                             "nothing: -> others=0 steps=2\n"
                             "scored: 1=1 -> 2=1 points=0.125 visibility=after_published\n"
                             "free: -> points=0\n";
    const CaseTable cases = ParseCases(text, "c.txt");
    std::string written;
    for (std::size_t i = 0; i < cases.Size(); ++i)
        written += CaseLineText(cases[i]) + "\n";
    EXPECT_EQ(written, text);
    EXPECT_EQ(StonesText({}), "(none)");
}

struct ExpectFrom : ::testing::Test {
    TempFolder dir;
    Finished Write(const std::string& inputs, const std::string& check, const std::string& reference)
    {
        return RunChild(dir.Path(), {Runner, "--cases", dir.Write("inputs.txt", inputs), "--expect-from", reference,
                                     "--check", check});
    }
};

TEST_F(ExpectFrom, TheReferencesHolesBecomeTheExpectations)
{
    const Finished f = Write("# what a teacher writes\n"
                             "3x4: 1=3 2=4 -> points=2\n"
                             "old: 1=2 2=2 -> 3=99 steps<=1\n"
                             "late: 1=37 2=29 -> points=0.5 visibility=after_due_date\n"
                             "stop: max-steps=10 1=3 2=4 ->\n",
                             "3,2", Examples + "/multiply.sek");
    ASSERT_EQ(f.Exit, 0) << f.Err;
    EXPECT_EQ(f.Out, "3x4: 1=3 2=4 -> 3=12 2=4 points=2\n"
                     "old: 1=2 2=2 -> 3=4 2=2\n"
                     "late: 1=37 2=29 -> 3=1073 2=29 points=0.5 visibility=after_due_date\n"
                     "stop: max-steps=10 1=3 2=4 -> 3=1 2=2 result=max-steps\n");
    // The cases written are true of the reference.
    const std::string written = dir.Write("written.txt", f.Out);
    const Finished graded = RunChild(dir.Path(), {Runner, "--cases", written, Examples + "/multiply.sek"});
    EXPECT_EQ(graded.Exit, 0) << graded.Out;
    EXPECT_NE(graded.Out.find("total\t4\t4\n"), std::string::npos) << graded.Out;
}

TEST_F(ExpectFrom, ABadInputOrReferenceWritesNothing)
{
    Finished f = Write("a: 1=1 -> 3=1\n", "3", dir.Path("missing.sek"));
    EXPECT_EQ(f.Exit, 5);
    EXPECT_EQ(f.Out, "");
    EXPECT_EQ(f.Err, "sekiran-run: " + dir.Path("missing.sek") + ": ファイルが見つかりません\n");
    f = Write("a 1=1\n", "3", Examples + "/multiply.sek");
    EXPECT_EQ(f.Exit, 2);
    EXPECT_EQ(f.Out, "");
    EXPECT_NE(f.Err.find("inputs.txt:1: 名前の後の ':' がありません"), std::string::npos) << f.Err;
}

TEST(RelativeToTest, RecordsAndReportsNameTheFileFromTheFolder)
{
    TempFolder dir;
    std::filesystem::create_directories(dir.Path("student"));
    const std::string answer = dir.Write("student/answer.sek", ReadBytes(Examples + "/multiply.sek"));
    const std::string cases = dir.Write("c.txt", "3x4: 1=3 2=4 -> 3=12\n");
    const Finished f = RunChild(dir.Path(), {Runner, "--cases", cases, "--relative-to", dir.Path("student"), answer,
                                             Examples + "/add.sek", "--tap", dir.Path("out.tap")});
    EXPECT_EQ(f.Exit, 7);
    EXPECT_EQ(f.Out.substr(0, f.Out.find('\n')), "case\tanswer.sek\t3x4\tpass");
    // A file outside the folder keeps the name it was given.
    EXPECT_NE(f.Out.find("case\t" + Examples + "/add.sek\t3x4\tfail"), std::string::npos) << f.Out;
    EXPECT_NE(ReadBytes(dir.Path("out.tap")).find("ok 1 - answer.sek: 3x4\n"), std::string::npos);
}

}  // namespace
