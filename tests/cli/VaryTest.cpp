#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "support/Records.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

using namespace sekiran::test;

namespace {

const std::string Runner = SEKIRAN_RUN_PATH;
const std::string Examples = SEKIRAN_EXAMPLES_DIR;

// The fit records of a sweep, one line each with blanks for TABs.
std::vector<std::string> Fits(const std::vector<std::string>& arguments)
{
    TempFolder dir;
    std::vector<std::string> command = {Runner};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const Finished f = RunChild(dir.Path(), command);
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
    EXPECT_EQ(
        Fits({Examples + "/multiply.sek", "--vary", "1=0..6", "--vary", "2=0..6", "--set", "3=2", "--set", "4=1"}),
        (Lines{"fit steps = 7*h1*h2 + 5*h1 + 12 confirmed 43", "fit hole 2 = h2 confirmed 46",
               "fit hole 3 = h1*h2 confirmed 43"}));
    // Named the other way round, the text is the same.
    EXPECT_EQ(Fits({Examples + "/multiply.sek", "--vary", "2=1..6", "--vary", "1=2..7"})[0],
              "fit steps = 7*h1*h2 + 5*h1 + 6 confirmed 30");
    // With b fixed at 4: 7*4a + 5a + 6 = 33a + 6.
    EXPECT_EQ(Fits({Examples + "/multiply.sek", "--vary", "1=0..9", "--set", "2=4"})[0],
              "fit steps = 33*h1 + 6 confirmed 8");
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
    EXPECT_EQ(Fits({Examples + "/compare.sek", "--vary", "1=0..8", "--set", "2=20"})[0],
              "fit steps = 3*h1 + 6 confirmed 7");
}

TEST(Vary, PointsAndRunsLeftOut)
{
    TempFolder dir;
    const Finished f = RunChild(
        dir.Path(), {Runner, Examples + "/multiply.sek", "--vary", "1=1..6", "--vary", "2=0..5", "--max-steps", "120"});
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

// A grid with too few counts of a hole for some powers gives the lowest
// power of each hole that fits every run, and is as fast as any other.
TEST(Vary, NarrowGridsGiveTheLowestPowers)
{
    const std::string multiply = Examples + "/multiply.sek";
    const struct {
        std::vector<std::string> Vary;
        Lines Want;
    } cases[] = {
        {{"1=0..20", "2=0..1"},
         {"fit steps = 7*h1*h2 + 5*h1 + 6 confirmed 37", "fit hole 2 = h2 confirmed 39",
          "fit hole 3 = h1*h2 confirmed 37"}},
        {{"1=0..1", "2=0..20"},
         {"fit steps = 7*h1*h2 + 5*h1 + 6 confirmed 37", "fit hole 2 = h2 confirmed 39",
          "fit hole 3 = h1*h2 confirmed 37"}},
        // Hole 1 at one count: its part is in the constant.
        {{"1=3..3", "2=0..9"},
         {"fit steps = 21*h2 + 21 confirmed 8", "fit hole 2 = h2 confirmed 8", "fit hole 3 = 3*h2 confirmed 8"}},
        {{"1=0..9", "2=5..5"},
         {"fit steps = 40*h1 + 6 confirmed 8", "fit hole 2 = 5 confirmed 9", "fit hole 3 = 5*h1 confirmed 8"}},
        // Two counts each: four runs fix a bilinear fit with none left to confirm it.
        {{"1=0..1", "2=0..1"}, {"fit steps undetermined", "fit hole 2 = h2 confirmed 1", "fit hole 3 undetermined"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {multiply};
        for (const std::string& v : c.Vary)
            arguments.insert(arguments.end(), {"--vary", v});
        EXPECT_EQ(Fits(arguments), c.Want) << c.Vary[0] << " " << c.Vary[1];
    }
    // Only the runs with hole 1 empty end: no power of hole 1 is ever fixed,
    // and the fit is that of hole 2 alone.
    TempFolder dir;
    const std::string onlyZero = dir.Write("zero.sek", "D\t1\r\nJ\t4\r\nJ\t3\r\n");
    EXPECT_EQ(Fits({onlyZero, "--vary", "1=0..5", "--vary", "2=0..9", "--max-steps", "10"}),
              (Lines{"fit steps = 2 confirmed 9", "fit hole 2 = h2 confirmed 8"}));
    // Hole 3 is 3 everywhere but at count 1: none names that run. Hole 1 is
    // h1 - 2 but at 0 and 1: the first run that breaks the quartic.
    const std::string odd = dir.Write("odd.sek", "D\t1\r\nJ\t5\r\nD\t1\r\nJ\t6\r\nI\t3\r\n");
    EXPECT_EQ(Fits({odd, "--vary", "1=0..9", "--set", "3=2"}),
              (Lines{"fit steps = 3 confirmed 9", "fit hole 1 none 5", "fit hole 3 none 1"}));
}

TEST(Vary, TooFewRunsDecideNothing)
{
    EXPECT_EQ(Fits({Examples + "/multiply.sek", "--vary", "1=2..3", "--vary", "2=0..1"})[0], "fit steps undetermined");
    EXPECT_EQ(Fits({Examples + "/add.sek", "--vary", "1=5..5"}),
              (Lines{"fit steps undetermined", "fit hole 2 undetermined"}));
}

TEST(Vary, PlotIsTheSameBytesAndWellFormed)
{
    TempFolder dir;
    const std::string plot = dir.Path("steps.svg");
    const std::vector<std::string> command = {
        Runner, Examples + "/multiply.sek", "--vary", "1=0..12", "--vary", "2=0..4", "--plot", plot};
    ASSERT_EQ(RunChild(dir.Path(), command).Exit, 0);
    const std::string first = ReadBytes(plot);
    ASSERT_EQ(RunChild(dir.Path(), command).Exit, 0);
    EXPECT_EQ(ReadBytes(plot), first);
    EXPECT_NE(first.find(">steps = 7*h1*h2 + 5*h1 + 6</text>"), std::string::npos);
    EXPECT_NE(first.find("IPAGothic"), std::string::npos);
    // Five lines, one per count of hole 2.
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = first.find("stroke-width=\"1.5\"", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, 5u);
    const Finished lint = RunChild(dir.Path(), {"xmllint", "--noout", plot});
    EXPECT_EQ(lint.Exit, 0) << lint.Err;
}

// The texts of the picture at one x, in order.
std::vector<std::string> TextsAt(const std::string& svg, const std::string& x)
{
    std::vector<std::string> texts;
    const std::string start = "<text x=\"" + x + "\"";
    for (std::size_t at = 0; (at = svg.find(start, at)) != std::string::npos; ++at) {
        const std::size_t body = svg.find('>', at) + 1;
        texts.push_back(svg.substr(body, svg.find("</text>", body) - body));
    }
    return texts;
}

// The plot follows the reports' rules: "-" and standard output's own file
// are standard output, which then holds the plot alone, on a file or a pipe.
TEST(Vary, PlotOnStandardOutputTakesThePlaceOfTheRecords)
{
    TempFolder dir;
    const std::vector<std::string> sweep = {Runner,  Examples + "/multiply.sek", "--vary", "1=0..12", "--vary",
                                            "2=0..4"};
    std::vector<std::string> toFile = sweep;
    toFile.insert(toFile.end(), {"--plot", dir.Path("steps.svg")});
    const Finished f = RunChild(dir.Path(), toFile);
    ASSERT_EQ(f.Exit, 0) << f.Err;
    const std::string svg = ReadBytes(dir.Path("steps.svg"));
    EXPECT_EQ(f.Out.substr(0, 6), "point\t");
    for (const std::string name : {"-", "/dev/stdout", "/proc/self/fd/1"}) {
        std::vector<std::string> command = sweep;
        command.insert(command.end(), {"--plot", name});
        const Finished g = RunChild(dir.Path(), command);
        EXPECT_EQ(g.Exit, 0) << name << g.Err;
        EXPECT_EQ(g.Out, svg) << name;
        EXPECT_EQ(g.Err, "") << name;
        EXPECT_FALSE(std::filesystem::exists(dir.Path("-")));
    }
    // The same file as standard output under its own name.
    ChildOptions options;
    options.Folder = dir.Path();
    options.OutPath = dir.Path("same.svg");
    std::vector<std::string> same = sweep;
    same.insert(same.end(), {"--plot", dir.Path("same.svg")});
    EXPECT_EQ(RunChild(same, options).Exit, 0);
    EXPECT_EQ(ReadBytes(dir.Path("same.svg")), svg);
    // Through a pipe.
    std::string script = "'" + Runner + "' '" + Examples + "/multiply.sek' --vary 1=0..12 --vary 2=0..4 --plot ";
    for (const std::string name : {"-", "/dev/stdout"}) {
        const Finished p = RunChild(dir.Path(), {"sh", "-c", script + name + " | cat"});
        EXPECT_EQ(p.Exit, 0) << name << p.Err;
        EXPECT_EQ(p.Out, svg) << name;
    }
    // Over an input it is a usage error, found before anything runs.
    std::vector<std::string> over = sweep;
    over.insert(over.end(), {"--plot", Examples + "/multiply.sek"});
    const Finished o = RunChild(dir.Path(), over);
    EXPECT_EQ(o.Exit, 2);
    EXPECT_EQ(o.Out, "");
}

// A sweep of a million runs draws a plot of a few hundred kilobytes: no more
// lines and points than the picture can show.
TEST(Vary, PlotOfAMillionRunsIsSmall)
{
    TempFolder dir;
    const std::string program = dir.Write("three.sek", "I\t3\r\nI\t3\r\nI\t3\r\n");
    const std::string plot = dir.Path("steps.svg");
    ChildOptions options;
    options.Folder = dir.Path();
    options.OutPath = "/dev/null";
    options.Deadline = std::chrono::minutes(5);
    const Finished f = RunChild({Runner, program, "--vary", "1=0..9", "--vary", "2=0..99999", "--plot", plot}, options);
    ASSERT_EQ(f.Exit, 0) << f.Err;
    const std::uintmax_t size = std::filesystem::file_size(plot);
    EXPECT_LT(size, 1000000u);
    EXPECT_EQ(RunChild(dir.Path(), {"xmllint", "--noout", plot}).Exit, 0);
    const std::string svg = ReadBytes(plot);
    EXPECT_NE(svg.find(">steps = 3</text>"), std::string::npos);
    // The key names the first and last count of hole 2.
    EXPECT_EQ(TextsAt(svg, "631"), (std::vector<std::string>{"0", "99999"}));
}

// A program that never ends: J 1 counts a step each time round.
const std::string Endless = "J\t1\r\n";

// The steps of all runs together stop the sweep before the run that would
// pass them, which is not a point; the fits are those of the runs made.
TEST(Vary, TotalStepsStopTheSweepWithARecord)
{
    TempFolder dir;
    const std::string endless = dir.Write("endless.sek", Endless);
    const std::string add = Examples + "/add.sek";  // 3a + 2 steps: 126 for a = 0..8
    const struct {
        std::vector<std::string> arguments;
        int exit;
        std::size_t points;
        std::vector<std::string> after;  // the records after the points
    } cases[] = {
        {{add, "--vary", "1=0..8", "--total-steps", "126"},
         0,
         9,
         {"fit\tsteps\t=\t3*h1 + 2\tconfirmed\t7", "fit\thole\t2\t=\th1\tconfirmed\t7"}},
        // The ninth run needs 26 steps and only 25 are left.
        {{add, "--vary", "1=0..8", "--total-steps", "125"},
         6,
         8,
         {"stopped\ttotal-steps\t125\t8", "fit\tsteps\t=\t3*h1 + 2\tconfirmed\t6",
          "fit\thole\t2\t=\th1\tconfirmed\t6"}},
        // Runs stopped by their own limit are points; the budget then runs out between two runs.
        {{endless, "--vary", "1=0..9", "--max-steps", "1000", "--total-steps", "3000"},
         6,
         3,
         {"stopped\ttotal-steps\t3000\t3", "left-out\t3", "fit\tsteps\tundetermined"}},
        {{endless, "--vary", "1=0..9", "--vary", "2=0..9", "--max-steps", "1000", "--total-steps", "3500"},
         6,
         3,
         {"stopped\ttotal-steps\t3500\t3", "left-out\t3", "fit\tsteps\tundetermined"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> command = {Runner};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const Finished f = RunChild(dir.Path(), command);
        const std::string shown = c.arguments.back();
        EXPECT_EQ(f.Exit, c.exit) << shown;
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < f.Out.size();) {
            const std::size_t end = f.Out.find('\n', start);
            lines.push_back(f.Out.substr(start, end - start));
            start = end + 1;
        }
        ASSERT_GE(lines.size(), c.points) << shown;
        for (std::size_t i = 0; i < c.points; ++i)
            EXPECT_EQ(lines[i].substr(0, 6), "point\t") << shown;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(c.points), lines.end()), c.after)
            << shown;
        if (c.exit == 0)
            EXPECT_EQ(f.Err, "") << shown;
        else
            EXPECT_NE(f.Err.find("--total-steps の " + shown + " ステップに達したので"), std::string::npos) << f.Err;
    }
}

// Standard error on a terminal shows how far a long sweep has got.
TEST(Vary, ProgressOnATerminal)
{
    // A million multiplications, most of a million steps each: far longer than
    // the second before the progress shows, however fast the machine.
    const std::string program = Examples + "/multiply.sek";
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::execl(Runner.c_str(), Runner.c_str(), program.c_str(), "--vary", "1=0..999", "--vary", "2=0..999",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string seen;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (seen.find(" / 1000000 回 (") == std::string::npos && std::chrono::steady_clock::now() < give_up) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(master);
    EXPECT_EQ(seen.rfind("\rsekiran-run: 実行 ", 0), 0u) << seen;
    EXPECT_NE(seen.find(" / 1000000 回 ("), std::string::npos) << seen;
}

// Hole 2 empty sends the program round line 2 for ever: every run of the first line is left out.
TEST(Vary, PlotKeyNamesDrawnLinesAndMarksRunsLeftOut)
{
    TempFolder dir;
    const std::string program = dir.Write("zero.sek", "D\t2\r\nJ\t2\r\nI\t2\r\n");
    const std::string plot = dir.Path("steps.svg");
    const Finished f = RunChild(
        dir.Path(), {Runner, program, "--vary", "1=0..5", "--vary", "2=0..3", "--max-steps", "100", "--plot", plot});
    ASSERT_EQ(f.Exit, 0) << f.Err;
    const std::string svg = ReadBytes(plot);
    // The key's counts stand at x = 631: the first line drawn is that of 1, the last that of 3.
    EXPECT_EQ(TextsAt(svg, "631"), (std::vector<std::string>{"1", "3", "除外 6 回"}));
    // One cross per count of hole 1, on the frame's top edge.
    const std::size_t marks = svg.find("class=\"left-out\"");
    ASSERT_NE(marks, std::string::npos);
    const std::string crosses = svg.substr(marks, svg.find('>', marks) - marks);
    std::size_t count = 0;
    for (std::size_t at = 0; (at = crosses.find(" 47 l6 6", at)) != std::string::npos; ++at)
        ++count;
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(RunChild(dir.Path(), {"xmllint", "--noout", plot}).Exit, 0);
}

// Ten-digit counts: fewer numbers under the axis, each clear of the next.
TEST(Vary, PlotAxisNumbersNeverMeet)
{
    TempFolder dir;
    const std::string program = dir.Write("one.sek", "I\t3\r\n");
    const std::string plot = dir.Path("steps.svg");
    ASSERT_EQ(RunChild(dir.Path(), {Runner, program, "--vary", "1=4294967200..4294967295", "--plot", plot}).Exit, 0);
    const std::string svg = ReadBytes(plot);
    std::vector<double> at;
    for (std::size_t p = 0; (p = svg.find("\" y=\"410\" text-anchor=\"middle\">", p)) != std::string::npos; ++p)
        at.push_back(std::stod(svg.substr(svg.rfind("x=\"", p) + 3)));
    ASSERT_GE(at.size(), 2u);
    // Ten digits of the widest font asked for, 0.64 em of 13 pixels each.
    for (std::size_t i = 1; i < at.size(); ++i)
        EXPECT_GT(at[i] - at[i - 1], 10 * 0.64 * 13);
}

TEST(Vary, BadFormsAreUsageErrors)
{
    TempFolder dir;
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
        {{add, "--total-steps", "100"}, "--total-steps は --vary と一緒に使います"},
        {{add, "--vary", "1=0..1", "--total-steps", "0"},
         "--total-steps のステップ数は 1 から 18446744073709551615 です: '0'"},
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
        const Finished f = RunChild(dir.Path(), command);
        EXPECT_EQ(f.Exit, 2) << c.message;
        EXPECT_EQ(f.Out, "");
        EXPECT_EQ(f.Err.substr(0, f.Err.find('\n')), std::string("sekiran-run: ") + c.message);
    }
}

}  // namespace
