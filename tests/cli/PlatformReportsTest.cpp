#include <gtest/gtest.h>

#include "support/Records.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

using namespace sekiran::test;

namespace {

const std::string Runner = SEKIRAN_RUN_PATH;
const std::string Examples = SEKIRAN_EXAMPLES_DIR;

// Each platform's reader, written from its documented rules, prints what the
// student would be shown and the grade; each also checks every field's type.
// Moodle CodeRunner: a combinator grader's JSON, the table's first row the
// header; a row is hidden from the student when its ishidden column is true.
const char* const CodeRunnerReader = R"(
import json, sys
r = json.load(open(sys.argv[1], encoding='utf-8'))
assert set(r) <= {'fraction', 'testresults', 'prologuehtml', 'epiloguehtml'}, r.keys()
assert isinstance(r['fraction'], (int, float)) and 0 <= r['fraction'] <= 1
head, rows = r['testresults'][0], r['testresults'][1:]
assert head == ['iscorrect', 'Test', 'Stones', 'Expected', 'Got', 'Result', 'ishidden'], head
print('fraction', r['fraction'])
if 'prologuehtml' in r: print('prologue', r['prologuehtml'])
for row in rows:
    assert len(row) == 7 and isinstance(row[0], bool) and isinstance(row[6], bool), row
    if row[6]: print('hidden', 'pass' if row[0] else 'fail'); continue
    print('shown', row[1], 'pass' if row[0] else 'fail', *map(repr, row[2:6]))
if 'epiloguehtml' in r: print('epilogue', r['epiloguehtml'])
)";

// Moodle VPL: the grade of the last "Grade :=>>" line, comment lines, and
// blocks between lines holding only "<|--" and "--|>" ('-' a title, '>' preformatted).
const char* const VplReader = R"(
import sys
grade, inside = None, False
for line in open(sys.argv[1], encoding='utf-8').read().split('\n'):
    if inside:
        if line == '--|>': inside = False; print('end'); continue
        print('title' if line.startswith('-') else 'pre' if line.startswith('>') else 'text', line[1:])
    elif line.startswith('Grade :=>>'): grade = line[len('Grade :=>>'):].strip()
    elif line.startswith('Comment :=>>'): print('comment', line[len('Comment :=>>'):].strip())
    elif line == '<|--': inside = True
    else: assert line == '', repr(line)
assert not inside
print('grade', float(grade))
)";

// PrairieLearn's external grader: results.json with gradable, score 0 to 1
// and the tests a student sees, with format_errors when not gradable.
const char* const PrairieLearnReader = R"(
import json, sys
r = json.load(open(sys.argv[1], encoding='utf-8'))
assert set(r) <= {'gradable', 'score', 'tests', 'format_errors'}, r.keys()
assert isinstance(r['gradable'], bool) and 0 <= r['score'] <= 1
assert ('format_errors' in r) == (not r['gradable'])
print('gradable', r['gradable'], 'score', r['score'], *r.get('format_errors', []))
assert r['score'] == sum(t['points'] for t in r['tests']) / sum(t['max_points'] for t in r['tests'])
for t in r['tests']:
    assert set(t) == {'name', 'points', 'max_points', 'message', 'output'}, t.keys()
    print(t['name'], t['points'], t['max_points'], repr(t['message']), repr(t['output']))
)";

// Gradescope: the fields of results.json, a test's visibility given only
// when it is not visible, and the grading's time in seconds.
const char* const GradescopeReader = R"(
import json, sys
r = json.load(open(sys.argv[1], encoding='utf-8'))
assert set(r) == {'score', 'execution_time', 'tests'}, r.keys()
assert isinstance(r['execution_time'], float) and 0 <= r['execution_time'] < 60
for t in r['tests']:
    assert set(t) - {'visibility'} == {'name', 'score', 'max_score', 'status', 'output'}, t.keys()
    print(t['name'], t['status'], t.get('visibility', 'visible'))
)";

struct PlatformReports : ::testing::Test {
    TempFolder dir;
    const std::string multiply = Examples + "/multiply.sek";
    // One visible case that passes, one that fails, and hidden ones that fail
    // and pass, whose stones and expectations the student must not see.
    const std::string cases = dir.Write("m.cases", "3x4: 1=3 2=4 -> 3=12 points=2\n"
                                                   "fast: 1=3 2=4 -> 3=12 steps<=100 points=3\n"
                                                   "secret: 1=7 2=6 -> 3=41 points=4 visibility=hidden\n"
                                                   "later: 1=2 2=2 -> 3=4 visibility=after_due_date\n");

    std::string Report(const char* option, const std::string& file, const char* reader)
    {
        const std::string out = dir.Path("report");
        const Finished graded = RunChild(dir.Path(), {Runner, "--cases", cases, file, option, out});
        EXPECT_EQ(graded.Exit, 7) << graded.Err;
        const Finished read = RunChild(dir.Path(), {"python3", "-c", reader, out});
        EXPECT_EQ(read.Exit, 0) << read.Err << ReadBytes(out);
        return read.Out;
    }
};

TEST_F(PlatformReports, CodeRunnerHidesTheHiddenRowsAndScoresThePoints)
{
    EXPECT_EQ(Report("--coderunner", multiply, CodeRunnerReader),
              "fraction 0.3\n"
              "shown " +
                  multiply + ": 3x4 pass '1=3 2=4' '3=12' '2=4 3=12' ''\nshown " + multiply +
                  ": fast fail '1=3 2=4' '3=12 steps<=100' '2=4 3=12' 'steps: got 105, want <=100'\n"
                  "hidden fail\n"
                  "hidden pass\n"
                  "epilogue <p>Your code failed one or more hidden tests.</p>\n");
    const std::string missing = dir.Path("missing.sek");
    const std::string read = Report("--coderunner", missing, CodeRunnerReader);
    EXPECT_EQ(read.substr(0, read.find("shown")),
              "fraction 0\nprologue <p>" + missing + ": ファイルが見つかりません</p>\n");
}

TEST_F(PlatformReports, VplGradesInPointsAndShowsAHiddenCaseByNameOnly)
{
    EXPECT_EQ(Report("--vpl", multiply, VplReader), "comment " + multiply +
                                                        ": 3x4: passed\n"
                                                        "comment " +
                                                        multiply +
                                                        ": fast: failed\n"
                                                        "title " +
                                                        multiply +
                                                        ": fast\n"
                                                        "pre Starting stones: 1=3 2=4\n"
                                                        "pre Expected: 3=12 steps<=100\n"
                                                        "pre Got: 2=4 3=12\n"
                                                        "pre steps: got 105, want <=100\n"
                                                        "end\n"
                                                        "comment " +
                                                        multiply +
                                                        ": secret: failed\n"
                                                        "title " +
                                                        multiply +
                                                        ": secret\n"
                                                        "end\n"
                                                        "comment " +
                                                        multiply +
                                                        ": later: passed\n"
                                                        "grade 3.0\n");
    // VPL grades on the activity's maximum grade: 3 of 10 points is 30 of 100, and 1 of 7 rounds to a thousandth.
    const std::string out = dir.Path("report");
    for (const auto& [max, grade] : {std::pair{"100", "Grade :=>> 30\n"},
                                     {"7", "Grade :=>> 2.1\n"},
                                     {"100.00000", "Grade :=>> 30\n"},
                                     {"0", "Grade :=>> 0\n"}}) {
        EXPECT_EQ(RunChild(dir.Path(), {Runner, "--cases", cases, multiply, "--vpl", out, "--vpl-grade-max", max}).Exit,
                  7);
        const std::string text = ReadBytes(out);
        EXPECT_EQ(text.substr(text.rfind("Grade")), grade) << max;
    }
    dir.Write("third.cases", "a: -> 3=1\nb: -> 3=0\nc: -> 3=1\n");
    RunChild(dir.Path(), {Runner, "--cases", dir.Path("third.cases"), multiply, "--vpl", out, "--vpl-grade-max", "1"});
    EXPECT_EQ(ReadBytes(out).substr(ReadBytes(out).rfind("Grade")), "Grade :=>> 0.333\n");
}

TEST_F(PlatformReports, PrairieLearnScoresFromZeroToOneAndRefusesAnUnreadableSubmission)
{
    EXPECT_EQ(Report("--prairielearn", multiply, PrairieLearnReader),
              "gradable True score 0.3\n" + multiply +
                  ": 3x4 2 2 '' 'Starting stones: 1=3 2=4\\nExpected: 3=12\\nGot: 2=4 3=12\\n'\n" + multiply +
                  ": fast 0 3 'steps: got 105, want <=100' 'Starting stones: 1=3 2=4\\nExpected: 3=12 "
                  "steps<=100\\nGot: 2=4 3=12\\nsteps: got 105, want <=100\\n'\n" +
                  multiply + ": secret 0 4 '' ''\n" + multiply + ": later 1 1 '' ''\n");
    const std::string missing = dir.Path("missing.sek");
    const std::string read = Report("--prairielearn", missing, PrairieLearnReader);
    EXPECT_EQ(read.substr(0, read.find('\n')), "gradable False score 0 " + missing + ": ファイルが見つかりません");
}

TEST_F(PlatformReports, GradescopeCarriesEachCasesVisibility)
{
    EXPECT_EQ(Report("--gradescope", multiply, GradescopeReader),
              multiply + ": 3x4 passed visible\n" + multiply + ": fast failed visible\n" + multiply +
                  ": secret failed hidden\n" + multiply + ": later passed after_due_date\n");
}

TEST_F(PlatformReports, NoReportOfAHiddenCaseShowsItsNumbers)
{
    // 41 is the hidden case's expectation, 42 what the program makes of its 7 and 6 stones.
    for (const char* option : {"--vpl", "--prairielearn", "--coderunner"}) {
        const std::string out = dir.Path("report");
        RunChild(dir.Path(), {Runner, "--cases", cases, multiply, option, out});
        const std::string text = ReadBytes(out);
        EXPECT_EQ(text.find("want 41"), std::string::npos) << option << text;
        EXPECT_EQ(text.find("got 42"), std::string::npos) << option << text;
        EXPECT_NE(text.find("want <=100"), std::string::npos) << option << text;
    }
}

TEST_F(PlatformReports, VisibilityIsOneOfItsNames)
{
    dir.Write("bad.cases", "a: -> visibility=secret\n");
    const Finished f = RunChild(dir.Path(), {Runner, "--cases", dir.Path("bad.cases"), multiply});
    EXPECT_EQ(f.Exit, 2);
    EXPECT_NE(f.Err.find("visibility は visible, hidden, after_due_date, after_published のどれかです"),
              std::string::npos)
        << f.Err;
}

}  // namespace
