#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "support/Nobody.h"
#include "support/Records.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

using namespace sekiran::test;

namespace {

const std::string Runner = SEKIRAN_RUN_PATH;
const std::string Examples = SEKIRAN_EXAMPLES_DIR;

// Reads the TAP file with Perl's TAP::Parser and prints what it understood:
// the version, the plan, each test as "ok|not ok NUMBER DESCRIPTION", and for
// a failed one its YAML's got and want, key by key.
const char* const TapReader = R"(
use strict; use warnings; use TAP::Parser;
open(my $in, '<:raw', $ARGV[0]) or die; my $tap = do { local $/; <$in> };
my $p = TAP::Parser->new({ tap => $tap });
my $last;
while (my $r = $p->next) {
  if ($r->is_test) { $last = $r; print(($r->is_ok ? 'ok' : 'not ok'), ' ', $r->number, ' ', $r->description, "\n"); }
  elsif ($r->is_yaml) { my $y = $r->data;
    for my $k (sort keys %{ $y->{got} || {} }) { print "  $k: $y->{got}{$k} / $y->{want}{$k}\n"; }
    print "  message: $y->{message}\n" if !$y->{got}; print "  points: $y->{points}\n" if defined $y->{points}; }
}
print 'version ', $p->version, ', plan ', $p->plan, ', errors ', scalar($p->parse_errors), "\n";
print "$_\n" for $p->parse_errors;
)";

// Checks results.json with Python's own reader: the fields Gradescope reads,
// their types, and that the score is the sum of the tests' scores.
const char* const JsonReader = R"(
import json, sys
r = json.load(open(sys.argv[1], encoding='utf-8'))
assert set(r) == {'score', 'execution_time', 'tests'}, r.keys()
assert isinstance(r['execution_time'], float) and 0 <= r['execution_time'] < 60
assert r['score'] == sum(t['score'] for t in r['tests'])
for t in r['tests']:
    assert set(t) == {'name', 'score', 'max_score', 'status', 'output'}, t.keys()
    assert t['status'] in ('passed', 'failed') and (t['score'] == t['max_score']) == (t['status'] == 'passed')
    print(t['name'], t['score'], t['max_score'], t['status'], repr(t['output']))
print('score', r['score'])
)";

struct Reports : ::testing::Test {
    TempFolder dir;
    std::string tap = dir.Path("out.tap");
    std::string json = dir.Path("results.json");
    std::string junit = dir.Path("junit.xml");

    Finished Grade(const std::string& cases, const std::vector<std::string>& files)
    {
        std::vector<std::string> command = {Runner, "--cases", dir.Write("m.cases", cases)};
        command.insert(command.end(), files.begin(), files.end());
        for (const std::string& option : {"--tap=" + tap, "--gradescope=" + json, "--junit=" + junit})
            command.push_back(option);
        return RunChild(dir.Path(), command);
    }
};

TEST_F(Reports, EachConsumerReadsWhatTheRecordsSay)
{
    const std::string multiply = Examples + "/multiply.sek";
    const std::string missing = dir.Path("missing.sek");
    const Finished graded = Grade("3x4: 1=3 2=4 -> 3=12 points=1.5\n"
                                  "fast: 1=3 2=4 -> 3=11 steps<=100 points=0.250\n"
                                  "zero: 2=4 -> 3=0\n",
                                  {multiply, missing});
    EXPECT_EQ(graded.Exit, 7) << graded.Err;

    const Finished tapRead = RunChild(dir.Path(), {"perl", "-e", TapReader, tap});
    ASSERT_EQ(tapRead.Exit, 0) << tapRead.Err;
    EXPECT_EQ(tapRead.Out, "ok 1 - " + multiply +
                               ": 3x4\n"
                               "not ok 2 - " +
                               multiply +
                               ": fast\n"
                               "  hole 3: 12 / 11\n"
                               "  steps: 105 / <=100\n"
                               "  points: 0.25\n"
                               "ok 3 - " +
                               multiply +
                               ": zero\n"
                               "not ok 4 - " +
                               missing +
                               ": 3x4\n"
                               "  message: ファイルが見つかりません\n"
                               "not ok 5 - " +
                               missing +
                               ": fast\n"
                               "  message: ファイルが見つかりません\n"
                               "not ok 6 - " +
                               missing +
                               ": zero\n"
                               "  message: ファイルが見つかりません\n"
                               "version 13, plan 1..6, errors 0\n");

    EXPECT_EQ(RunChild(dir.Path(), {"python3", "-m", "json.tool", json}).Exit, 0);
    const Finished jsonRead = RunChild(dir.Path(), {"python3", "-c", JsonReader, json});
    ASSERT_EQ(jsonRead.Exit, 0) << jsonRead.Err;
    // A visible case shows its stones, what it expects and what the program left.
    EXPECT_EQ(jsonRead.Out,
              multiply + ": 3x4 1.5 1.5 passed 'Starting stones: 1=3 2=4\\nExpected: 3=12\\nGot: 2=4 3=12\\n'\n" +
                  multiply +
                  ": fast 0 0.25 failed 'Starting stones: 1=3 2=4\\nExpected: 3=11 steps<=100\\nGot: 2=4 "
                  "3=12\\nhole 3: got 12, want 11\\nsteps: got 105, want <=100\\n'\n" +
                  multiply + ": zero 1 1 passed 'Starting stones: 2=4\\nExpected: 3=0\\nGot: 2=4\\n'\n" + missing +
                  ": 3x4 0 1.5 failed 'ファイルが見つかりません'\n" + missing +
                  ": fast 0 0.25 failed 'ファイルが見つかりません'\n" + missing +
                  ": zero 0 1 failed 'ファイルが見つかりません'\n"
                  "score 2.5\n");

    // JUnit keeps its form: points are not in it.
    const Finished lint = RunChild(dir.Path(), {"xmllint", "--noout", junit});
    EXPECT_EQ(lint.Exit, 0) << lint.Err;
    EXPECT_EQ(ReadBytes(junit).find("points"), std::string::npos);
}

// Names with the characters each format must escape: a TAP directive's '#',
// quotes, a backslash, and a byte that is not UTF-8 in a file's name, which
// both read back as the records print them.
TEST_F(Reports, NamesThatNeedEscapingReadBackWhole)
{
    const std::string odd = dir.Write("a#b \"q\" \\ \xff.sek", ReadBytes(Examples + "/add.sek"));
    const Finished graded = Grade("it's \"one\" \\ & <no>: 1=2 -> 2=2\n", {odd});
    ASSERT_EQ(graded.Exit, 0) << graded.Err;
    const Finished tapRead = RunChild(dir.Path(), {"perl", "-e", TapReader, tap});
    ASSERT_EQ(tapRead.Exit, 0) << tapRead.Err;
    EXPECT_EQ(tapRead.Out.substr(0, tapRead.Out.find('\n')),
              "ok 1 - " + dir.Path() + "/a\\x23b \"q\" \\\\ \\xFF.sek: it's \"one\" \\\\ & <no>");
    EXPECT_NE(tapRead.Out.find("errors 0\n"), std::string::npos);
    const Finished jsonRead = RunChild(dir.Path(), {"python3", "-c", JsonReader, json});
    ASSERT_EQ(jsonRead.Exit, 0) << jsonRead.Err;
    EXPECT_EQ(jsonRead.Out, dir.Path() + "/a#b \"q\" \\\\ \\xFF.sek: it's \"one\" \\\\ & <no> 1 1 passed "
                                         "'Starting stones: 1=2\\nExpected: 2=2\\nGot: 2=2\\n'\nscore 1\n");
}

TEST_F(Reports, PointsMustBeAPlainNumberOnce)
{
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"a: -> points=x", "points の点数は 0 から 1000000 です (小数は 3 桁まで): 'points=x'"},
        {"a: -> points=-1", "points の点数は 0 から 1000000 です (小数は 3 桁まで): 'points=-1'"},
        {"a: -> points=0.1234", "points の点数は 0 から 1000000 です (小数は 3 桁まで): 'points=0.1234'"},
        {"a: -> points=.5", "points の点数は 0 から 1000000 です (小数は 3 桁まで): 'points=.5'"},
        {"a: -> points=1.", "points の点数は 0 から 1000000 です (小数は 3 桁まで): 'points=1.'"},
        {"a: -> points=1000001", "points の点数は 0 から 1000000 です (小数は 3 桁まで): 'points=1000001'"},
        {"a: -> points=1 points=2", "同じ指定が2回あります: 'points=2'"},
        {"a: points=2 -> 3=1", "'points=2'"},
    };
    for (const auto& c : cases) {
        const Finished f = Grade(std::string(c.line) + "\n", {Examples + "/add.sek"});
        EXPECT_EQ(f.Exit, 2) << c.line;
        EXPECT_NE(f.Err.find(c.message), std::string::npos) << f.Err;
        EXPECT_FALSE(std::filesystem::exists(tap));
    }
    // Zero points: a case that counts nothing but is still listed.
    ASSERT_EQ(Grade("free: 1=1 -> 2=1 points=0\nsome: 1=1 -> 2=1 points=0.001\n", {Examples + "/add.sek"}).Exit, 0);
    EXPECT_NE(ReadBytes(json).find("\"score\": 0, \"max_score\": 0, \"status\": \"passed\""), std::string::npos);
    EXPECT_NE(ReadBytes(json).find("\"score\": 0.001, \"max_score\": 0.001,"), std::string::npos);
    // Cases all worth nothing give no score to report; the reports without scores grade them.
    const Finished nothing = Grade("free: 1=1 -> 2=1 points=0\n", {Examples + "/add.sek"});
    EXPECT_EQ(nothing.Exit, 2);
    EXPECT_NE(nothing.Err.find("m.cases: どのケースも 0 点なので、点数の報告は書けません"), std::string::npos)
        << nothing.Err;
    EXPECT_EQ(RunChild(dir.Path(), {Runner, "--cases", dir.Path("m.cases"), Examples + "/add.sek", "--tap", tap}).Exit,
              0);
}

TEST_F(Reports, NoReportReplacesAnInput)
{
    const std::string cases = dir.Write("m.cases", "a: 1=1 -> 2=1\n");
    const std::string program = dir.Write("add.sek", ReadBytes(Examples + "/add.sek"));
    const std::vector<std::vector<std::string>> commands = {
        {Runner, "--cases", cases, program, "--tap", cases},
        {Runner, "--cases", cases, program, "--gradescope", program},
        {Runner, "--cases", cases, program, "--tap", dir.Path("new.sek")},
        {Runner, program, "--vary", "1=0..3", "--plot", program},
    };
    for (const auto& command : commands) {
        const Finished f = RunChild(dir.Path(), command);
        EXPECT_EQ(f.Exit, 2) << command[4];
        EXPECT_NE(f.Err.find(" の報告ファイルが"), std::string::npos) << f.Err;
    }
    EXPECT_EQ(ReadBytes(cases), "a: 1=1 -> 2=1\n");
    EXPECT_EQ(ReadBytes(program), ReadBytes(Examples + "/add.sek"));
}

TEST_F(Reports, ReportOptionsBelongToGrading)
{
    for (const char* option : {"--tap=x.tap", "--gradescope=x.json"}) {
        const Finished f = RunChild(dir.Path(), {Runner, Examples + "/add.sek", option});
        EXPECT_EQ(f.Exit, 2);
        EXPECT_NE(f.Err.find("は --cases と一緒に使います"), std::string::npos) << f.Err;
    }
}

}  // namespace

TEST_F(Reports, AReportThatMayBeWrittenButNotReadIsWrittenWithAWarning)
{
    std::filesystem::permissions(dir.Path(), std::filesystem::perms(0755));
    const std::string cases = dir.Write("m.cases", "a: 1=1 -> 2=1\n");
    const std::string program = dir.Write("add.sek", ReadBytes(Examples + "/add.sek"));
    // Written in place (a second link) and only written: no copy of it can be kept.
    const std::string report = dir.Write("junit.xml", "old");
    std::filesystem::create_hard_link(report, dir.Path("linked.xml"));
    // Root reads any file: it runs the runner as nobody.
    const Unprivileged user;
    ASSERT_EQ(chown(report.c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(chmod(report.c_str(), 0200), 0);
    std::vector<std::string> command = {Runner, "--cases", cases, program, "--junit", report};
    if (geteuid() == 0)
        command.insert(command.begin(), {"setpriv", "--reuid=" + std::to_string(user.uid),
                                         "--regid=" + std::to_string(user.gid), "--clear-groups"});
    const Finished f = RunChild(dir.Path(), command);
    EXPECT_EQ(f.Exit, 0) << f.Err;
    EXPECT_EQ(f.Err, "sekiran-run: " + report + ": 読み出せないため、古い内容の控えを残さずに上書きします\n");
    ASSERT_EQ(chmod(report.c_str(), 0600), 0);
    EXPECT_NE(ReadBytes(dir.Path("linked.xml")).find("<testsuites"), std::string::npos);
}
