#include <gtest/gtest.h>

#include "ChildProcess.h"

using namespace sekiran::test;

namespace {

const std::string Runner = SEKIRAN_RUN_PATH;
const std::string Examples = SEKIRAN_EXAMPLES_DIR;

// The fit records of a sweep, one line each with blanks for TABs.
std::vector<std::string> Fits(const std::vector<std::string>& arguments)
{
    ScratchDir dir;
    std::vector<std::string> command = {Runner};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const Finished f = RunChild(dir.Path, command);
    EXPECT_EQ(f.Exit, 0) << f.Err;
    std::vector<std::string> fits;
    for (const auto& r : Records(f.Out)) {
        if (r[0] != "fit")
            continue;
        std::string line = r[0];
        for (std::size_t i = 1; i < r.size(); ++i)
            line += " " + r[i];
        fits.push_back(line);
    }
    return fits;
}

using Lines = std::vector<std::string>;

// The README's step formulas (a, b, c, d the stones of holes 1 to 4), with the
// fixed holes folded into the constant, and what each example computes.
TEST(Vary, FindsTheExamplesFormulas)
{
    // 3a + 2; hole 2 gains hole 1's stones.
    EXPECT_EQ(Fits({Examples + "/add.sek", "--vary", "1=0..8", "--set", "2=4"}),
              (Lines{"fit steps = 3*h1 + 2 confirmed 7", "fit hole 2 = h1 + 4 confirmed 7"}));
    // 2a + 2, and hole 1 ends empty.
    EXPECT_EQ(Fits({Examples + "/clear.sek", "--vary", "1=0..8"}), (Lines{"fit steps = 2*h1 + 2 confirmed 7"}));
    // 7a + 2b + 2c + 8 with c = 3; hole 2 := hole 1, which is kept.
    EXPECT_EQ(Fits({Examples + "/copy.sek", "--vary", "1=0..6", "--vary", "2=0..6", "--set", "3=3"}),
              (Lines{"fit steps = 7*h1 + 2*h2 + 14 confirmed 46", "fit hole 1 = h1 confirmed 46",
                     "fit hole 2 = h1 confirmed 46"}));
    // 7ab + 5a + 2c + 2d + 6 with c = 2, d = 1; hole 3 := hole 1 x hole 2.
    EXPECT_EQ(Fits({Examples + "/multiply.sek", "--vary", "1=0..6", "--vary", "2=0..6", "--set", "3=2", "--set",
                    "4=1"}),
              (Lines{"fit steps = 7*h1*h2 + 5*h1 + 12 confirmed 43", "fit hole 2 = h2 confirmed 46",
                     "fit hole 3 = h1*h2 confirmed 43"}));
    // Named the other way round, the text is the same.
    EXPECT_EQ(Fits({Examples + "/multiply.sek", "--vary", "2=1..6", "--vary", "1=2..7"})[0],
              "fit steps = 7*h1*h2 + 5*h1 + 6 confirmed 30");
    // With b fixed at 4: 7*4a + 5a + 6 = 33a + 6.
    EXPECT_EQ(Fits({Examples + "/multiply.sek", "--vary", "1=0..9", "--set", "2=4"})[0], "fit steps = 33*h1 + 6 confirmed 8");
    // 4*floor(a/2) + 2, or + 4 when a is odd, is 2a + 2 for every a; the halves are not polynomial.
    EXPECT_EQ(Fits({Examples + "/halve.sek", "--vary", "1=0..12"}),
              (Lines{"fit steps = 2*h1 + 2 confirmed 11", "fit hole 2 none 5", "fit hole 3 none 5"}));
}

// 3 min(a, b) + 5 when equal, + 6 otherwise: polynomial on neither side of the diagonal as a whole.
TEST(Vary, SaysNoneWhereNoPolynomialFits)
{
    const Lines fits = Fits({Examples + "/compare.sek", "--vary", "1=0..7", "--vary", "2=0..7"});
    ASSERT_FALSE(fits.empty());
    EXPECT_EQ(fits[0].substr(0, 15), "fit steps none ");
    for (const std::string& fit : fits)
        EXPECT_NE(fit.find(" none "), std::string::npos) << fit;
    // Within a < b with a varied alone it is 3a + 6 again.
    EXPECT_EQ(Fits({Examples + "/compare.sek", "--vary", "1=0..8", "--set", "2=20"})[0], "fit steps = 3*h1 + 6 confirmed 7");
}

TEST(Vary, PointsAndRunsLeftOut)
{
    ScratchDir dir;
    const Finished f = RunChild(dir.Path, {Runner, Examples + "/multiply.sek", "--vary", "1=1..6", "--vary", "2=0..5",
                                           "--max-steps", "120"});
    EXPECT_EQ(f.Exit, 0);
    const auto records = Records(f.Out);
    ASSERT_GE(records.size(), 36u);
    // The first --vary outermost: hole 1 = 1, hole 2 = 0..5 first.
    EXPECT_EQ(records[0], (std::vector<std::string>{"point", "1", "0", "ended", "11"}));
    EXPECT_EQ(records[1], (std::vector<std::string>{"point", "1", "1", "ended", "18", "2=1", "3=1"}));
    std::size_t maxSteps = 0;
    for (std::size_t i = 0; i < 36; ++i) {
        EXPECT_EQ(records[i][0], "point");
        maxSteps += records[i][3] == "max-steps";
    }
    EXPECT_GT(maxSteps, 0u);
    EXPECT_EQ(records[36], (std::vector<std::string>{"left-out", std::to_string(maxSteps)}));
    EXPECT_EQ(records[37], (std::vector<std::string>{"fit", "steps", "=", "7*h1*h2 + 5*h1 + 6", "confirmed", "21"}));
}

TEST(Vary, TooFewRunsDecideNothing)
{
    EXPECT_EQ(Fits({Examples + "/multiply.sek", "--vary", "1=2..3", "--vary", "2=0..1"})[0], "fit steps undetermined");
    EXPECT_EQ(Fits({Examples + "/add.sek", "--vary", "1=5..5"}),
              (Lines{"fit steps undetermined", "fit hole 2 undetermined"}));
}

TEST(Vary, PlotIsTheSameBytesAndWellFormed)
{
    ScratchDir dir;
    const std::string plot = (dir.Path / "steps.svg").string();
    const std::vector<std::string> command = {Runner, Examples + "/multiply.sek", "--vary", "1=0..12", "--vary",
                                              "2=0..4", "--plot", plot};
    ASSERT_EQ(RunChild(dir.Path, command).Exit, 0);
    const std::string first = FileText(plot);
    ASSERT_EQ(RunChild(dir.Path, command).Exit, 0);
    EXPECT_EQ(FileText(plot), first);
    EXPECT_NE(first.find(">steps = 7*h1*h2 + 5*h1 + 6</text>"), std::string::npos);
    EXPECT_NE(first.find("IPAGothic"), std::string::npos);
    // Five lines, one per count of hole 2.
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = first.find("stroke-width=\"1.5\"", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, 5u);
    const Finished lint = RunChild(dir.Path, {"xmllint", "--noout", plot});
    EXPECT_EQ(lint.Exit, 0) << lint.Err;
}

TEST(Vary, BadFormsAreUsageErrors)
{
    ScratchDir dir;
    const std::string add = Examples + "/add.sek";
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{add, "--vary", "0=1..2"}, "--vary の穴の番号は 1 から 255 です: '0'"},
        {{add, "--vary", "256=1..2"}, "--vary の穴の番号は 1 から 255 です: '256'"},
        {{add, "--vary", "1=5..2"}, "--vary の範囲は 最小..最大 の順に書きます: '1=5..2'"},
        {{add, "--vary", "1=5"}, "--vary は 穴=最小..最大 の形で指定します: '1=5'"},
        {{add, "--vary", "1=a..2"}, "--vary の石の数は 0 から 4294967295 です: 'a'"},
        {{add, "--vary", "1=1..4294967296"}, "--vary の石の数は 0 から 4294967295 です: '4294967296'"},
        {{add, "--plot", "x.svg"}, "--plot は --vary と一緒に使います"},
        {{add, "--vary", "1=0..1", "--vary", "2=0..1", "--vary", "3=0..1"}, "--vary は2つまでです"},
        {{add, "--vary", "1=0..1", "--vary", "1=0..2"}, "--vary で同じ穴を2回指定しています: 1"},
        {{add, "--vary", "2=0..1", "--set", "2=3"}, "--set と --vary で同じ穴を指定しています: 2"},
        {{add, "--vary", "1=0..1", "--trace"}, "--vary と --trace は一緒に使えません"},
        {{add, "--vary", "1=0..1", "--profile"}, "--vary と --profile は一緒に使えません"},
        {{add, "--vary", "1=0..1000", "--vary", "2=0..1000"}, "--vary の実行は 1000000 回までです"},
        {{"--cases", add, add, "--vary", "1=0..1"}, "--cases と --vary は一緒に使えません"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> command = {Runner};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const Finished f = RunChild(dir.Path, command);
        EXPECT_EQ(f.Exit, 2) << c.message;
        EXPECT_EQ(f.Out, "");
        EXPECT_EQ(f.Err.substr(0, f.Err.find('\n')), std::string("sekiran-run: ") + c.message);
    }
}

}  // namespace
