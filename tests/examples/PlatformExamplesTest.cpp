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

TEST_F(PlatformExamples, GradescopeAutograderScoresEverySubmittedFile)
{
    Copy(Examples / "gradescope/run_autograder", "source/run_autograder");
    Copy(Examples / "gradescope/cases.txt", "source/cases.txt");
    Copy(Examples / "multiply.sek", "submission/multiply.sek");
    const std::string layout = "AUTOGRADER=" + dir.Path();
    ASSERT_EQ(Run({"sh", dir.Path("source/run_autograder")}, {layout}).Exit, 0);
    const auto results = dir.Path("results/results.json");
    EXPECT_EQ(Json(results, "r['score'], sum(t['max_score'] for t in r['tests']), len(r['tests'])"), "6 6 4\n");

    // Two files: the score adds up over both.
    Copy(Examples / "add.sek", "submission/add.sek");
    ASSERT_EQ(Run({"sh", dir.Path("source/run_autograder")}, {layout}).Exit, 0);
    EXPECT_EQ(Json(results, "r['score'], sum(t['max_score'] for t in r['tests']), len(r['tests'])"), "7 12 8\n");

    // A bad cases file is the autograder's fault, shown as its output.
    std::ofstream(dir.Path("source/cases.txt")) << "broken\n";
    ASSERT_EQ(Run({"sh", dir.Path("source/run_autograder")}, {layout}).Exit, 0);
    EXPECT_EQ(Json(results, "r['score'], 'cases.txt:1:' in r['output']"), "0 True\n");
}

TEST_F(PlatformExamples, PrairieLearnGraderWritesResultsForTheAnswer)
{
    Copy(Examples / "prairielearn/multiply/tests/run.sh", "tests/run.sh");
    Copy(Examples / "prairielearn/multiply/tests/cases.txt", "tests/cases.txt");
    const std::string layout = "GRADE=" + dir.Path();
    const auto results = dir.Path("results/results.json");
    ASSERT_EQ(Run({"sh", dir.Path("tests/run.sh")}, {layout}).Exit, 0);
    EXPECT_EQ(Json(results, "r['gradable'], r['score'], 'answer.sek' in r['format_errors'][0]"), "False 0 True\n");
    Copy(Examples / "multiply.sek", "student/answer.sek");
    ASSERT_EQ(Run({"sh", dir.Path("tests/run.sh")}, {layout}).Exit, 0);
    EXPECT_EQ(Json(results, "r['gradable'], r['score'], len(r['tests'])"), "True 1 4\n");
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
    std::ofstream(dir.Path("vpl_environment.sh")) << "export VPL_SUBFILE0='$(touch made) --x.sek'\n";
    // VPL runs both in the submission's folder.
    const auto inFolder = [&](const std::string& script) {
        return Run({"sh", "-c", "cd \"$0\" && " + script, dir.Path()});
    };
    ASSERT_EQ(inFolder("bash vpl_evaluate.sh").Exit, 0);
    const Finished evaluated = inFolder("./vpl_execution");
    EXPECT_EQ(evaluated.Exit, 0) << evaluated.Err;
    EXPECT_EQ(evaluated.Out.substr(evaluated.Out.rfind('\n', evaluated.Out.size() - 2) + 1), "Grade :=>> 1\n")
        << evaluated.Out;
    EXPECT_NE(evaluated.Out.find("Comment :=>> $(touch made) --x.sek: 3x4: failed\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("made")));
    Copy(Examples / "multiply.sek", "$(touch made) --x.sek");
    const Finished right = inFolder("./vpl_execution");
    EXPECT_EQ(right.Out.substr(right.Out.rfind('\n', right.Out.size() - 2) + 1), "Grade :=>> 6\n") << right.Out;
}

// The question's template as CodeRunner's Twig would render it for an
// answer, run with python3; prints the fraction and each row as the student
// would see it.
const char* const CodeRunnerQuestion = R"(
import json, subprocess, sys, xml.etree.ElementTree as xml
question = xml.parse(sys.argv[1]).find('question')
tests = [{'testcode': t.find('testcode/text').text, 'mark': t.get('mark'), 'display': t.find('display/text').text}
         for t in question.iter('testcase')]
answer = open(sys.argv[2], encoding='cp932').read()
template = question.find('template').text
template = template.replace("{{ STUDENT_ANSWER | e('py') }}", answer.replace('\\', '\\\\').replace('"', '\\"'))
template = template.replace("{{ TESTCASES | json_encode | e('py') }}", json.dumps(tests).replace('\\', '\\\\'))
run = subprocess.run([sys.executable, '-c', template], capture_output=True, text=True, check=True)
r = json.loads(run.stdout)
print(r['fraction'])
for row in r['testresults'][1:]:
    print('hidden' if row[3] else row[1].split(': ', 1)[1], row[0])
)";

TEST_F(PlatformExamples, CodeRunnerQuestionGradesTheAnswerBox)
{
    const std::string question = (Examples / "moodle/sekiran-multiply-coderunner.xml").string();
    const Finished right = Run({"python3", "-c", CodeRunnerQuestion, question, (Examples / "multiply.sek").string()});
    EXPECT_EQ(right.Out, "1\n3x4 True\nempty a True\nhidden True\n") << right.Err;
    const Finished wrong = Run({"python3", "-c", CodeRunnerQuestion, question, (Examples / "add.sek").string()});
    EXPECT_EQ(wrong.Out, "0.2\n3x4 False\nempty a True\nhidden False\n") << wrong.Err;
}

}  // namespace
