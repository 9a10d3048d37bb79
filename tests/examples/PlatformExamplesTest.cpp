// The platform examples run as each platform runs them, in a scratch copy of
// the layout it gives them, with sekiran-run found on PATH.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <cstdlib>

#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

using namespace sekiran::test;

namespace {

const std::filesystem::path Examples = SEKIRAN_EXAMPLES_DIR;
const std::string Runner = SEKIRAN_RUN_PATH;

struct PlatformExamples : ::testing::Test {
    TempFolder dir;

    // `command` with sekiran-run's folder first on PATH, and `variables` set.
    Finished Run(std::vector<std::string> command, const std::vector<std::string>& variables = {})
    {
        std::vector<std::string> full = {"env", "PATH=" + std::filesystem::path(Runner).parent_path().string() + ":" +
                                                    std::getenv("PATH")};
        full.insert(full.end(), variables.begin(), variables.end());
        full.insert(full.end(), command.begin(), command.end());
        return RunChild(dir.Path(), full);
    }
    std::filesystem::path Copy(const std::filesystem::path& from, const std::filesystem::path& to)
    {
        std::filesystem::create_directories(std::filesystem::path(dir.Path(to)).parent_path());
        std::filesystem::copy_file(from, dir.Path(to), std::filesystem::copy_options::overwrite_existing);
        return dir.Path(to);
    }
    std::string Json(const std::filesystem::path& file, const char* expression)
    {
        const Finished f = RunChild(
            dir.Path(), {"python3", "-c",
                         std::string("import json, sys; r = json.load(open(sys.argv[1])); print(") + expression + ")",
                         file.string()});
        EXPECT_EQ(f.Exit, 0) << f.Err << ReadBytes(file);
        return f.Out;
    }
};

TEST_F(PlatformExamples, GradescopeAutograderScoresOneSubmission)
{
    Copy(Examples / "gradescope/run_autograder", "source/run_autograder");
    Copy(Examples / "gradescope/cases.txt", "source/cases.txt");
    const std::string layout = "AUTOGRADER=" + dir.Path();
    const auto results = dir.Path("results/results.json");
    const char* const score = "r['score'], sum(t['max_score'] for t in r['tests']), r['tests'][0]['name'], "
                              "r.get('output', '')[:12]";
    const auto grade = [&] {
        // Run as Gradescope runs it: the program itself, by its run bits.
        EXPECT_EQ(Run({dir.Path("source/run_autograder")}, {layout}).Exit, 0);
        return Json(results, score);
    };
    // Nothing handed in: every case fails, out of the same points, and the output says what to hand in.
    std::filesystem::create_directories(dir.Path("submission"));
    EXPECT_EQ(grade(), "0 6 answer.sek: 3x4 No .sek file\n");
    // Any one .sek file is the submission, named as the student named it.
    Copy(Examples / "multiply.sek", "submission/mine.sek");
    EXPECT_EQ(grade(), "6 6 mine.sek: 3x4 \n");
    // Two files, neither answer.sek: neither is graded, and the maximum stays.
    Copy(Examples / "multiply.sek", "submission/copy.sek");
    EXPECT_EQ(grade(), "0 6 answer.sek: 3x4 2 .sek files\n");
    // answer.sek among others is the one graded: a wrong draft beside it changes nothing.
    Copy(Examples / "multiply.sek", "submission/answer.sek");
    Copy(Examples / "add.sek", "submission/draft.sek");
    EXPECT_EQ(grade(), "6 6 answer.sek: 3x4 \n");

    // A bad cases file is the autograder's fault, shown as its output.
    std::ofstream(dir.Path("source/cases.txt")) << "broken\n";
    ASSERT_EQ(Run({dir.Path("source/run_autograder")}, {layout}).Exit, 0);
    EXPECT_EQ(Json(results, "r['score'], 'cases.txt:1:' in r['output']"), "0 True\n");
}

TEST_F(PlatformExamples, PrairieLearnGraderWritesResultsForTheAnswer)
{
    Copy(Examples / "prairielearn/multiply/tests/run.sh", "tests/run.sh");
    Copy(Examples / "prairielearn/multiply/tests/cases.txt", "tests/cases.txt");
    const std::string layout = "GRADE=" + dir.Path();
    const auto results = dir.Path("results/results.json");
    std::filesystem::create_directories(dir.Path("student"));
    ASSERT_EQ(Run({dir.Path("tests/run.sh")}, {layout}).Exit, 0);
    EXPECT_EQ(Json(results, "r['gradable'], r['score'], r['format_errors'][0]"),
              "False 0 answer.sek: ファイルが見つかりません\n");
    Copy(Examples / "multiply.sek", "student/answer.sek");
    ASSERT_EQ(Run({dir.Path("tests/run.sh")}, {layout}).Exit, 0);
    EXPECT_EQ(Json(results, "r['gradable'], r['score'], len(r['tests']), r['tests'][0]['name']"),
              "True 1 4 answer.sek: 3x4\n");
    EXPECT_EQ(Json(Examples / "prairielearn/multiply/info.json",
                   "r['gradingMethod'], r['externalGradingOptions']['entrypoint']"),
              "External /grade/tests/run.sh\n");
}

TEST_F(PlatformExamples, VplEvaluationPrintsTheGradeLast)
{
    Copy(Examples / "moodle/vpl/vpl_evaluate.sh", "vpl_evaluate.sh");
    Copy(Examples / "moodle/vpl/cases.txt", "cases.txt");
    // A name that a shell would act on stays a name.
    Copy(Examples / "add.sek", "$(touch made) --x.sek");
    std::ofstream(dir.Path("vpl_environment.sh"))
        << "export VPL_SUBFILE0='$(touch made) --x.sek'\nexport VPL_GRADEMAX=100\n";
    // VPL runs both in the submission's folder.
    const auto inFolder = [&](const std::string& script) {
        return Run({"sh", "-c", "cd \"$0\" && " + script, dir.Path()});
    };
    ASSERT_EQ(inFolder("./vpl_evaluate.sh").Exit, 0);
    const Finished evaluated = inFolder("./vpl_execution");
    EXPECT_EQ(evaluated.Exit, 0) << evaluated.Err;
    // add.sek passes "empty a" alone: 1 of the 6 points, on VPL's maximum grade of 100.
    EXPECT_EQ(evaluated.Out.substr(evaluated.Out.rfind('\n', evaluated.Out.size() - 2) + 1), "Grade :=>> 16.667\n")
        << evaluated.Out;
    EXPECT_NE(evaluated.Out.find("Comment :=>> $(touch made) --x.sek: 3x4: failed\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("made")));
    Copy(Examples / "multiply.sek", "$(touch made) --x.sek");
    const Finished right = inFolder("./vpl_execution");
    EXPECT_EQ(right.Out.substr(right.Out.rfind('\n', right.Out.size() - 2) + 1), "Grade :=>> 100\n") << right.Out;
    // A Moodle scale in place of a maximum grade: the points earned.
    std::ofstream(dir.Path("vpl_environment.sh"))
        << "export VPL_SUBFILE0='$(touch made) --x.sek'\nexport VPL_GRADEMAX=-3\n";
    const Finished scale = inFolder("./vpl_execution");
    EXPECT_EQ(scale.Out.substr(scale.Out.rfind('\n', scale.Out.size() - 2) + 1), "Grade :=>> 6\n") << scale.Out;
}

// The question's template as CodeRunner's Twig would render it for an
// answer, run with python3 (tests/examples/RenderCodeRunner.py); prints the
// fraction, each row as the student would see it, and the epilogue.
const char* const CodeRunnerReader = R"(
import json, sys
r = json.load(open(sys.argv[1]))
print(round(r['fraction'], 6))
for row in r['testresults'][1:]:
    print('hidden' if row[-1] else row[1].replace('answer.sek: ', '').replace('\n', '|'), row[0])
print(r.get('epiloguehtml', ''))
)";

struct CodeRunnerQuestion : PlatformExamples {
    const std::string question = (Examples / "moodle/sekiran-multiply-coderunner.xml").string();
    // The question as CodeRunner runs it, with its own tests or `tests`.
    std::string Grade(const std::filesystem::path& answer, const std::string& tests = {})
    {
        std::vector<std::string> command = {"python3", SEKIRAN_SOURCE_DIR "/tests/examples/RenderCodeRunner.py",
                                            question, answer.string()};
        if (!tests.empty()) {
            std::ofstream(dir.Path("tests.json")) << tests;
            command.push_back(dir.Path("tests.json"));
        }
        const Finished rendered = Run(command);
        EXPECT_EQ(rendered.Exit, 0) << rendered.Err;
        std::ofstream(dir.Path("result.json")) << rendered.Out;
        const Finished read = Run({"python3", "-c", CodeRunnerReader + std::string("\n"), dir.Path("result.json")});
        return read.Out + read.Err;
    }
};

TEST_F(CodeRunnerQuestion, GradesTheAnswerBox)
{
    EXPECT_EQ(Grade(Examples / "multiply.sek"), "1.0\n3x4 True\nempty a True\nhidden True\n\n");
    EXPECT_EQ(Grade(Examples / "add.sek"),
              "0.2\n3x4 False\nempty a True\nhidden False\n<p>Your code failed one or more hidden tests.</p>\n");
}

// Marks as CodeRunner gives them, halves included; each display as CodeRunner
// means it; a test of two case lines is one row, passed when both pass.
TEST_F(CodeRunnerQuestion, MarksDisplaysAndTestsOfSeveralLines)
{
    const std::string tests = R"([
        {"testcode": "3x4: 1=3 2=4 -> 3=12", "mark": "0.5000000", "display": "SHOW"},
        {"testcode": "empty a: 2=5 -> 3=0\nwrong: 1=1 2=1 -> 3=2", "mark": "0.5000000", "display": "SHOW"},
        {"testcode": "one: 1=1 2=1 -> 3=1", "mark": "1.5000000", "display": "HIDE_IF_SUCCEED"},
        {"testcode": "bad: 1=2 2=2 -> 3=5", "mark": "2.5000000", "display": "HIDE_IF_SUCCEED"},
        {"testcode": "two: 1=2 2=1 -> 3=2", "mark": "0.2500000", "display": "HIDE_IF_FAIL"},
        {"testcode": "no: 1=2 2=3 -> 3=5", "mark": "0.2500000", "display": "HIDE_IF_FAIL"}
    ])";
    // Passed: 0.5 + 1.5 + 0.25 of 5.5. The second test fails on its second line alone.
    EXPECT_EQ(Grade(Examples / "multiply.sek", tests),
              "0.409091\n3x4 True\nempty a|wrong False\nhidden True\nbad False\ntwo True\nhidden False\n"
              "<p>Your code failed one or more hidden tests.</p>\n");
    // A wrong answer earns nothing, whatever the marks.
    EXPECT_EQ(Grade(Examples / "add.sek", tests),
              "0.0\n3x4 False\nempty a|wrong False\none False\nbad False\nhidden False\nhidden False\n"
              "<p>Your code failed one or more hidden tests.</p>\n");
}

// CodeRunner checks the sample answer against every test when the question is saved.
TEST_F(CodeRunnerQuestion, SampleAnswerPassesOnSave)
{
    const Finished check = Run({"python3", "-c", R"(
import sys, xml.etree.ElementTree as xml
q = xml.parse(sys.argv[1]).find('question')
open(sys.argv[2], 'wb').write(q.find('answer').text.replace('\n', '\r\n').encode('cp932'))
print(q.find('validateonsave').text)
)",
                                question, dir.Path("sample.sek")});
    EXPECT_EQ(check.Out, "1\n") << check.Err;
    EXPECT_EQ(Grade(dir.Path("sample.sek")), "1.0\n3x4 True\nempty a True\nhidden True\n\n");
}

}  // namespace
