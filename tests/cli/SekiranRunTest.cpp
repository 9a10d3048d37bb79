#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace std::string_literals;

extern char** environ;

namespace {

const std::string Runner = SEKIRAN_RUN_PATH;
const std::string ExamplesDir = SEKIRAN_EXAMPLES_DIR;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs sekiran-run as a child process with the given arguments and locale.
struct SekiranRunTest : ::testing::Test {
    std::filesystem::path dir;
    // Added to the environment of each run.
    std::vector<std::string> environmentAdded;
    // A runner still running after this long is killed and the test fails.
    std::chrono::seconds deadline{30};

    void SetUp() override
    {
        std::string name = ::testing::TempDir() + "sekiran-run-XXXXXX";
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Program(const std::string& name, const std::string& bytes)
    {
        const auto path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    static std::string Example(const char* name) { return ExamplesDir + "/" + name; }

    // Where the runner's standard output goes: a file in `dir` unless set.
    std::filesystem::path outPath;

    Outcome Run(std::vector<std::string> arguments, const std::string& locale = "C.UTF-8",
                bool inDir = false)
    {
        return Wait(Start(std::move(arguments), locale, inDir));
    }

    // Starts the runner; -1 when it cannot be.
    pid_t Start(std::vector<std::string> arguments, const std::string& locale = "C.UTF-8", bool inDir = false)
    {
        if (outPath.empty())
            outPath = dir / "stdout";
        const auto errPath = dir / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (inDir)
            posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());

        arguments.insert(arguments.begin(), Runner);
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // The parent's environment without its locale, then the one under test.
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("LC_", 0) != 0 && std::string(*e).rfind("LANG", 0) != 0)
                environment.push_back(*e);
        environment.push_back("LC_ALL=" + locale);
        environment.insert(environment.end(), environmentAdded.begin(), environmentAdded.end());
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        pid_t pid;
        const int spawned = posix_spawn(&pid, Runner.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        return spawned == 0 ? pid : -1;
    }

    Outcome Wait(pid_t pid)
    {
        Outcome outcome;
        if (pid < 0)
            return outcome;
        // A runner that hangs is killed, so that the test fails instead of waiting.
        int status = 0;
        const auto killAt = std::chrono::steady_clock::now() + deadline;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > killAt) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(WIFEXITED(status)) << "the runner did not exit normally, status " << status;
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // A device such as /dev/full would read forever.
        outcome.out = std::filesystem::is_regular_file(outPath) ? ReadFile(outPath) : "";
        outcome.err = ReadFile(dir / "stderr");
        return outcome;
    }
};

// An endless loop: I 1, J 1.
const std::string Loop = "I\t1\r\nJ\t1\r\n";

std::string EmptyLines(int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "\r\n";
    return lines;
}

}  // namespace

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
    EXPECT_EQ(o.out.substr(0, o.out.find("result")),
              "trace\t1\tI穴\t1\t1\t1\t1\ntrace\t2\t/～①\t\t\t\t1\n");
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
        {{path, "--start", "\x9b" "2J"}, "--start の行番号は 1 から 255 です: '\\x9B2J'"},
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

TEST_F(SekiranRunTest, ConvertersThatCannotBeOpenedAreReported)
{
    // GCONV_PATH is searched first, and a module named there for CP932 that
    // does not exist makes iconv_open fail (an empty folder would not).
    std::ofstream(dir / "gconv-modules") << "module\tCP932//\tINTERNAL\tMISSING\t1\n"
                                            "module\tINTERNAL\tCP932//\tMISSING\t1\n";
    environmentAdded = {"GCONV_PATH=" + dir.string()};
    const Outcome o = Run({Example("add.sek")});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("CP932"), std::string::npos) << o.err;
}

TEST_F(SekiranRunTest, APipeOrADeviceIsRefusedAtOnce)
{
    ASSERT_EQ(mkfifo((dir / "pipe.sek").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.sek");
    for (const char* name : {"pipe.sek", "zero.sek"}) {
        const Outcome o = Run({(dir / name).string()});
        EXPECT_EQ(o.exitCode, 5) << name;
        EXPECT_EQ(o.err, "sekiran-run: " + (dir / name).string() + ": ファイルへのアクセスが拒否されました\n") << name;
        EXPECT_EQ(o.out, "") << name;
    }
}

// Runs the runner into `head -1` with SIGPIPE ignored, as many supervisors
// leave it, under a timeout: the exit status of the runner (124 when the
// timeout ended it), with what head printed and the runner's messages.
Outcome IntoHeadWithSigpipeIgnored(const std::filesystem::path& dir, const std::string& arguments)
{
    const std::string out = (dir / "head.out").string(), err = (dir / "head.err").string();
    const std::string command = "timeout 20 bash -c \"trap '' PIPE; LC_ALL=C.UTF-8 '" + Runner + "' " + arguments +
                                " 2>'" + err + "' | head -1 >'" + out + "'; exit \\${PIPESTATUS[0]}\"";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

TEST_F(SekiranRunTest, AFailedWriteEndsTheRunAtOnce)
{
    const std::string loop = Program("loop.sek", Loop);
    // An endless traced program: the first write after head has gone ends it.
    Outcome o = IntoHeadWithSigpipeIgnored(dir, "'" + loop + "' --trace");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.out, "trace\t1\tI\t1\t1\t1\t1\n");
    EXPECT_EQ(o.err, "sekiran-run: 出力を書き込めませんでした\n");

    deadline = std::chrono::seconds(20);
    outPath = "/dev/full";
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{loop, "--trace"},
                                                      {"--help"}, {Example("add.sek")}}) {
        o = Run(arguments);
        EXPECT_EQ(o.exitCode, 1) << arguments[0];
        EXPECT_EQ(o.err, "sekiran-run: 出力を書き込めませんでした\n") << arguments[0];
    }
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
        EXPECT_EQ(o.out, "result\tmax-steps\nline\t1\nsteps\t10\nyields\t" +
                             std::to_string(c.yields) + "\nhole\t1\t5\n")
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
        {"I\t1\r\nJ\t0\r\n", {}, 3, "不適切なオペランド\n",
         "result\toperand\nline\t2\nsteps\t1\nyields\t1\nhole\t1\t1\n"},
        // I on line 255: the stone is in, the line and the step count stay.
        {EmptyLines(254) + "I\t1\r\n",
         {"--start", "255"}, 4, "範囲チェックエラー\n",
         "result\trange\nline\t255\nsteps\t0\nyields\t1\nhole\t1\t1\n"},
        // A full hole: the overflow check fires before anything changes.
        {"I\t1\r\n", {"--set", "1=4294967295"}, 4, "整数のオーバーフロー\n",
         "result\toverflow\nline\t1\nsteps\t0\nyields\t1\nhole\t1\t4294967295\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.begin(), Program("failing.sek", c.program));
        const Outcome o = Run(arguments);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.err;
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, c.out);
    }
}

TEST_F(SekiranRunTest, FileErrorsNameTheFileAndUseTheReadersTexts)
{
    const std::string missing = (dir / "missing.sek").string();
    Outcome o = Run({missing});
    EXPECT_EQ(o.exitCode, 5);
    EXPECT_EQ(o.err, "sekiran-run: " + missing + ": ファイルが見つかりません\n");
    EXPECT_EQ(o.out, "");

    // A 256th line, even an empty one, overflows the reader's line counter.
    std::string lines;
    for (int i = 0; i < 256; ++i)
        lines += "I\t1\r\n";
    const std::string long_ = Program("long.sek", lines);
    o = Run({long_});
    EXPECT_EQ(o.exitCode, 5);
    EXPECT_EQ(o.err, "sekiran-run: " + long_ + ": 整数のオーバーフロー\n");
    EXPECT_EQ(o.out, "");

    // A link to itself has no text of its own: the system's follows the number.
    const std::string loop = (dir / "loop.sek").string();
    std::filesystem::create_symlink("loop.sek", loop);
    o = Run({loop});
    EXPECT_EQ(o.exitCode, 5);
    EXPECT_EQ(o.err, "sekiran-run: " + loop + ": I/O エラー (" + std::to_string(ELOOP) +
                         "): Too many levels of symbolic links\n");
}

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

namespace {

// A folder of programs handed in for "hole 3 := hole 1 × hole 2", and the cases to check them.
struct GradingTest : SekiranRunTest {
    std::string cases, correct, wrong, endless, operand, missing;

    void SetUp() override
    {
        SekiranRunTest::SetUp();
        cases = Program("cases.txt",
                        "# hole 3 := hole 1 x hole 2\n"
                        "3x4:   1=3 2=4 -> 3=12 2=4 others=0\n"
                        "zero:  2=5     -> 3=0 steps<=10\n"
                        "limit: 1=3 2=4 max-steps=50 -> result=max-steps\n");
        correct = Example("multiply.sek");
        wrong = Program("wrong.sek", "I\t3\r\n");
        endless = Program("endless.sek", Loop);
        operand = Program("operand.sek", "I\t0\r\n");
        missing = (dir / "missing.sek").string();
    }

    // What xmllint says of an XPath expression on the file, or its complaint.
    static std::string XPath(const std::string& file, const std::string& expression)
    {
        const std::string command = "xmllint --xpath '" + expression + "' '" + file + "' 2>&1";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            while (std::size_t got = fread(buffer, 1, sizeof buffer, pipe))
                out.append(buffer, got);
            pclose(pipe);
        }
        if (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }
};

}  // namespace

TEST_F(GradingTest, EveryFileAgainstEveryCase)
{
    const Outcome o = Run({"--cases", cases, correct, wrong, endless, operand, missing, "--max-steps",
                           "1000", "--jobs", "2"});
    EXPECT_EQ(o.exitCode, 7);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out,
              "case\t" + correct + "\t3x4\tpass\n"
              "case\t" + correct + "\tzero\tpass\n"
              "case\t" + correct + "\tlimit\tpass\n"
              "file\t" + correct + "\t3\t3\n"
              // Hole 1 is not named, so others=0 wants it empty.
              "case\t" + wrong + "\t3x4\tfail\thole 3: got 1, want 12; hole 1: got 3, want 0\n"
              "case\t" + wrong + "\tzero\tfail\thole 3: got 1, want 0\n"
              "case\t" + wrong + "\tlimit\tfail\tresult: got ended, want max-steps\n"
              "file\t" + wrong + "\t0\t3\n"
              // --max-steps is the limit of a case that names none.
              "case\t" + endless + "\t3x4\tfail\thole 3: got 0, want 12; hole 1: got 503, want 0; "
              "result: got max-steps, want ended\n"
              "case\t" + endless + "\tzero\tfail\tsteps: got 1000, want <=10; result: got max-steps, want ended\n"
              "case\t" + endless + "\tlimit\tpass\n"
              "file\t" + endless + "\t1\t3\n"
              "case\t" + operand + "\t3x4\tfail\thole 3: got 0, want 12; hole 1: got 3, want 0; "
              "result: got operand, want ended\n"
              "case\t" + operand + "\tzero\tfail\tresult: got operand, want ended\n"
              "case\t" + operand + "\tlimit\tfail\tresult: got operand, want max-steps\n"
              "file\t" + operand + "\t0\t3\n"
              "file\t" + missing + "\terror\tファイルが見つかりません\n"
              "total\t4\t15\n");

    const Outcome passed = Run({"--cases", cases, correct, correct});
    EXPECT_EQ(passed.exitCode, 0);
    EXPECT_EQ(passed.out.substr(passed.out.rfind("total")), "total\t6\t6\n");
}

TEST_F(GradingTest, TheSameBytesWhateverTheNumberOfJobs)
{
    std::vector<std::string> arguments = {"--cases", cases, "--max-steps", "5000"};
    for (int i = 0; i < 4; ++i)
        for (const std::string& f : {correct, wrong, endless, operand, missing})
            arguments.push_back(f);
    std::vector<std::string> one = arguments, four = arguments;
    one.insert(one.end(), {"--jobs", "1", "--junit", (dir / "one.xml").string()});
    four.insert(four.end(), {"--jobs=4", "--junit", (dir / "four.xml").string()});
    const Outcome a = Run(one);
    const Outcome b = Run(four);
    EXPECT_EQ(a.exitCode, 7);
    EXPECT_EQ(b.exitCode, 7);
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("total\t16\t60\n"), std::string::npos) << a.out;
    EXPECT_EQ(ReadFile(dir / "one.xml"), ReadFile(dir / "four.xml"));
}

TEST_F(GradingTest, EachFileIsPrintedOnceItAndTheFilesBeforeItAreGraded)
{
    // The second file runs for billions of steps: the first file's records
    // are out long before it ends, and the later ones only after it.
    const std::string one = Program("one.txt", "3x4: 1=3 2=4 -> 3=12\n");
    for (const char* jobs : {"1", "3"}) {
        const pid_t pid = Start({"--cases", one, "--max-steps", "4294967295", "--jobs", jobs, correct, endless,
                                 correct});
        ASSERT_GT(pid, 0);
        const std::string first = "case\t" + correct + "\t3x4\tpass\nfile\t" + correct + "\t1\t1\n";
        std::string out;
        for (int tries = 0; tries < 2000 && out != first; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            out = ReadFile(dir / "stdout");
        }
        int status;
        EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the run ended before its first file was seen";
        EXPECT_EQ(out, first) << jobs;
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

TEST_F(GradingTest, AClosedOutputStopsTheGrading)
{
    // Far more records than a pipe holds, then a file that would run for
    // billions of steps: the grading ends once head has gone, long before it.
    const std::string one = Program("one.txt", "3x4: 1=3 2=4 -> 3=12\n");
    std::string files;
    for (int i = 0; i < 2000; ++i)
        files += " '" + correct + "'";
    const Outcome o = IntoHeadWithSigpipeIgnored(
        dir, "--cases '" + one + "' --max-steps 4294967295 --jobs 1" + files + " '" + endless + "'");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.out, "case\t" + correct + "\t3x4\tpass\n");
    EXPECT_EQ(o.err, "sekiran-run: 出力を書き込めませんでした\n");
}

TEST_F(GradingTest, ThreadsThatCannotBeMadeLeaveTheGradingToThoseThatCould)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run under a limit of the address space";
#endif
    std::string files;
    for (int i = 0; i < 3; ++i)
        for (const std::string& f : {correct, wrong, endless, operand, missing})
            files += " '" + f + "'";
    const std::string grade = "--cases '" + cases + "' --max-steps 5000" + files;
    const Outcome one = Run({"--cases", cases, "--max-steps", "5000", correct, wrong, endless, operand, missing,
                             correct, wrong, endless, operand, missing, correct, wrong, endless, operand, missing,
                             "--jobs", "1"});
    ASSERT_EQ(one.exitCode, 7);
    // Each thread's stack is as large as the stack limit: with 1 GB stacks in
    // 2.5 GB of address space a few threads can be made, with 4 GB none.
    for (const char* limits : {"ulimit -s 1000000 -v 2500000", "ulimit -s 4000000 -v 3000000"}) {
        const std::string out = (dir / "limited.out").string(), err = (dir / "limited.err").string();
        const std::string command = "bash -c \"" + std::string(limits) + " && LC_ALL=C.UTF-8 exec '" + Runner + "' " +
                                    grade + " --jobs 8 >'" + out + "' 2>'" + err + "'\"";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << limits << ": " << status;
        EXPECT_EQ(ReadFile(err), "") << limits;
        EXPECT_EQ(ReadFile(out), one.out) << limits;
    }
}

TEST_F(GradingTest, JunitReportIsWellFormedAndEscaped)
{
    // A name with every character XML gives a meaning to.
    const std::string named = Program("named.txt", "a<b> & \"c\" 'd': 1=2 2=2 -> 3=4\nbad: -> 3=1\n");
    const std::string xml = (dir / "report.xml").string();
    std::ofstream(xml) << "an old report";
    const Outcome o = Run({"--cases", named, correct, missing, "--junit", xml});
    EXPECT_EQ(o.exitCode, 7);
    EXPECT_EQ(std::system(("xmllint --noout '" + xml + "'").c_str()), 0) << ReadFile(xml);

    EXPECT_EQ(XPath(xml, "string(/testsuites/@tests)"), "3");
    EXPECT_EQ(XPath(xml, "string(/testsuites/@failures)"), "1");
    EXPECT_EQ(XPath(xml, "string(/testsuites/@errors)"), "1");
    const std::string suite = "/testsuites/testsuite[1]";
    EXPECT_EQ(XPath(xml, "string(" + suite + "/@name)"), correct);
    EXPECT_EQ(XPath(xml, "string(" + suite + "/@tests)"), "2");
    EXPECT_EQ(XPath(xml, "string(" + suite + "/@failures)"), "1");
    EXPECT_EQ(XPath(xml, "string(" + suite + "/@errors)"), "0");
    EXPECT_EQ(XPath(xml, "string(" + suite + "/testcase[1]/@classname)"), correct);
    EXPECT_EQ(XPath(xml, "string(" + suite + "/testcase[1]/@name)"), "a<b> & \"c\" 'd'");
    EXPECT_EQ(XPath(xml, "count(" + suite + "/testcase[1]/*)"), "0");
    EXPECT_EQ(XPath(xml, "string(" + suite + "/testcase[2]/failure)"), "hole 3: got 0, want 1");
    EXPECT_EQ(XPath(xml, "string(" + suite + "/testcase[2]/failure/@message)"), "hole 3: got 0, want 1");

    // The unreadable file: one testcase with the reader's text as its error.
    const std::string error = "/testsuites/testsuite[2]";
    EXPECT_EQ(XPath(xml, "string(" + error + "/@name)"), missing);
    EXPECT_EQ(XPath(xml, "concat(" + error + "/@tests, " + error + "/@failures, " + error + "/@errors)"),
              "101");
    EXPECT_EQ(XPath(xml, "count(" + error + "/testcase)"), "1");
    EXPECT_EQ(XPath(xml, "string(" + error + "/testcase/@name)"), "read");
    EXPECT_EQ(XPath(xml, "string(" + error + "/testcase/error/@message)"), "ファイルが見つかりません");
}

TEST_F(GradingTest, AReportThatWouldReplaceAnInputIsRefusedBeforeAnyCaseRuns)
{
    // The report's name forgotten, so that --junit takes the first submission
    // (a program file is never a report, whether it exists or not); the
    // cases file or a submission, directly or through a symbolic or hard link.
    const std::string submission = Program("student.sek", ReadFile(correct));
    const std::string link = (dir / "link.xml").string(), hard = (dir / "hard.xml").string();
    std::filesystem::create_symlink(submission, link);
    std::filesystem::create_hard_link(cases, hard);
    const std::string same = "sekiran-run: --junit の報告ファイルが入力のファイルと同じです: '";
    const std::string program = "sekiran-run: --junit の報告ファイルがプログラムファイル (.sek) です: '";
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } runs[] = {
        {{"--cases", cases, "--junit", submission, wrong}, program + submission + "'"},
        {{"--cases", cases, "--junit", (dir / "new.SEK").string(), wrong}, program + (dir / "new.SEK").string() + "'"},
        {{"--cases", cases, wrong, submission, "--junit", cases}, same + cases + "'"},
        {{"--cases", cases, wrong, submission, "--junit", link}, same + link + "'"},
        {{"--cases", cases, submission, "--junit=" + hard}, same + hard + "'"},
    };
    const std::string casesText = ReadFile(cases);
    for (const auto& run : runs) {
        const Outcome o = Run(run.arguments);
        EXPECT_EQ(o.exitCode, 2) << run.message;
        EXPECT_EQ(o.err.substr(0, o.err.find('\n')), run.message);
        EXPECT_EQ(o.err.substr(o.err.find('\n') + 1), "詳しくは 'sekiran-run --help' を実行してください。\n");
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(ReadFile(submission), ReadFile(correct));
        EXPECT_EQ(ReadFile(cases), casesText);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "new.SEK"));
}

namespace {

// Well-formed UTF-8 as RFC 3629 has it, checked byte range by byte range.
bool IsUtf8(const std::string& text)
{
    const auto in = [](unsigned char c, int low, int high) { return c >= low && c <= high; };
    for (std::size_t i = 0; i < text.size();) {
        const auto at = [&](std::size_t k) { return static_cast<unsigned char>(i + k < text.size() ? text[i + k] : 0); };
        const unsigned char c = at(0);
        std::size_t length = 0;
        if (c < 0x80)
            length = 1;
        else if (in(c, 0xC2, 0xDF) && in(at(1), 0x80, 0xBF))
            length = 2;
        else if (((c == 0xE0 && in(at(1), 0xA0, 0xBF)) || (in(c, 0xE1, 0xEC) && in(at(1), 0x80, 0xBF)) ||
                  (c == 0xED && in(at(1), 0x80, 0x9F)) || (in(c, 0xEE, 0xEF) && in(at(1), 0x80, 0xBF))) &&
                 in(at(2), 0x80, 0xBF))
            length = 3;
        else if (((c == 0xF0 && in(at(1), 0x90, 0xBF)) || (in(c, 0xF1, 0xF3) && in(at(1), 0x80, 0xBF)) ||
                  (c == 0xF4 && in(at(1), 0x80, 0x8F))) &&
                 in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF))
            length = 4;
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

}  // namespace

TEST_F(GradingTest, NamesThatAreNotUtf8AreShownByteForByteAndNeverAlike)
{
    // Shift-JIS names: プログラム and プログラメ differ in their last byte; 蘒亜亜
    // starts with a byte iconv would pass as the lead of a character above U+10FFFF.
    const std::string one = Program("one.txt", "3x4: 1=3 2=4 -> 3=12\n");
    const std::string program = Program("\x83v\x83\x8d\x83O\x83\x89\x83\x80.sek", ReadFile(correct));
    const std::string similar = Program("\x83v\x83\x8d\x83O\x83\x89\x83\x81.sek", ReadFile(correct));
    const std::string high = Program("\xfb\x9f\x88\x9f\x88\x9f.sek", ReadFile(correct));
    const std::string xml = (dir / "report.xml").string();
    const Outcome o = Run({"--cases", one, program, similar, high, "--junit", xml});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_TRUE(IsUtf8(o.out));
    const std::string shown[] = {"\\x83v\\x83\\x8D\\x83O\\x83\\x89\\x83\\x80.sek",
                                 "\\x83v\\x83\\x8D\\x83O\\x83\\x89\\x83\\x81.sek",
                                 "\\xFB\\x9F\\x88\\x9F\\x88\\x9F.sek"};
    std::string expected;
    for (const std::string& name : shown)
        expected += "case\t" + dir.string() + "/" + name + "\t3x4\tpass\nfile\t" + dir.string() + "/" + name + "\t1\t1\n";
    EXPECT_EQ(o.out, expected + "total\t3\t3\n");
    EXPECT_EQ(std::system(("xmllint --noout '" + xml + "'").c_str()), 0);
    EXPECT_EQ(XPath(xml, "string(/testsuites/testsuite[3]/@name)"), dir.string() + "/" + shown[2]);

    // Names of random bytes, with valid UTF-8, controls and backslashes among
    // them: every one printed differently, the output UTF-8, the report well-formed.
    std::mt19937 random(18);
    const std::string pieces[] = {"\\", "\\x41", "\xe3\x81\x82", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                                  "\xc0\xaf", "\t", "\x1b", "&<\"'>", "\xef\xbf\xbe", "\xc2\x9b", "a"};
    std::vector<std::string> arguments = {"--cases", one, "--junit", xml};
    for (int i = 0; i < 60; ++i) {
        std::string name;
        for (int k = 0; k < 6; ++k) {
            if (random() % 2) {
                name += pieces[random() % std::size(pieces)];
            } else {
                const char byte = static_cast<char>(1 + random() % 255);
                name += byte == '/' ? 'b' : byte;
            }
        }
        arguments.push_back(Program(name + std::to_string(i), ReadFile(correct)));
    }
    const Outcome many = Run(arguments);
    EXPECT_EQ(many.exitCode, 0);
    EXPECT_TRUE(IsUtf8(many.out));
    std::set<std::string> printed;
    for (std::size_t at = 0; (at = many.out.find("file\t", at)) != std::string::npos; ++at)
        printed.insert(many.out.substr(at, many.out.find('\t', at + 5) - at));
    EXPECT_EQ(printed.size(), 60u);
    EXPECT_EQ(std::system(("xmllint --noout '" + xml + "'").c_str()), 0) << ReadFile(xml);
    EXPECT_EQ(XPath(xml, "count(/testsuites/testsuite)"), "60");
}

TEST_F(GradingTest, ReportThatCannotBeWrittenIsAFailureOfTheRunner)
{
    const std::string xml = (dir / "no-such-folder" / "report.xml").string();
    const Outcome o = Run({"--cases", cases, correct, "--junit", xml});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "sekiran-run: " + xml + ": 不正なファイル名です\n");
    EXPECT_NE(o.out.find("total\t3\t3\n"), std::string::npos) << o.out;
}

TEST_F(GradingTest, BadCasesFileRunsNothing)
{
    const std::string bad = Program("bad.txt", "ok: -> 3=1\n\nbroken: 1=3 -> 3=twelve\n");
    Outcome o = Run({"--cases", bad, correct});
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.err, "sekiran-run: " + bad + ":3: 石の数は 0 から 4294967295 です: '3=twelve'\n");
    EXPECT_EQ(o.out, "");

    const std::string absent = (dir / "absent.txt").string();
    o = Run({"--cases", absent, correct});
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.err, "sekiran-run: " + absent + ": ファイルが見つかりません\n");
    EXPECT_EQ(o.out, "");
}

TEST_F(GradingTest, ACasesFileThatIsNotARegularFileIsRefusedAtOnce)
{
    // A pipe would wait for a writer and /dev/zero never ends: both are
    // refused before anything is read, as a program file would be.
    deadline = std::chrono::seconds(5);
    ASSERT_EQ(mkfifo((dir / "cases.fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.txt");
    for (const std::string& path : {(dir / "cases.fifo").string(), "/dev/zero"s, (dir / "zero.txt").string(),
                                   dir.string()}) {
        const Outcome o = Run({"--cases", path, correct});
        EXPECT_EQ(o.exitCode, 2) << path;
        EXPECT_EQ(o.err, "sekiran-run: " + path + ": ファイルへのアクセスが拒否されました\n") << path;
        EXPECT_EQ(o.out, "") << path;
    }
}

TEST_F(GradingTest, CasesFileMessagesEscapeWhatTheyQuote)
{
    const struct {
        std::string line;
        std::string message;
    } cases[] = {
        // A token that would retitle and clear the terminal.
        {"a: -> 3=1\x1b]0;owned\a\x1b[2J", "石の数は 0 から 4294967295 です: '3=1\\x1B]0;owned\\x07\\x1B[2J'"},
        {"a: -> 3=1\r5", "石の数は 0 から 4294967295 です: '3=1\\r5'"},
        {"a: 1=2\v -> 3=1", "石の数は 0 から 4294967295 です: '1=2\\x0B'"},
        {"a: \x1a -> 3=1", "知らない指定です: '\\x1A'"},
        {"a\x1b[2J: -> 3=1\na\x1b[2J: -> 3=1", "ケースの名前 'a\\x1B[2J' は 1 行目にもあります"},
        {"a: -> 3=\xff", "石の数は 0 から 4294967295 です: '3=\\xFF'"},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string file = Program("c" + std::to_string(++i) + "\x1b[2J.txt", c.line + "\n");
        const Outcome o = Run({"--cases", file, correct});
        EXPECT_EQ(o.exitCode, 2);
        const int line = c.line.find('\n') == std::string::npos ? 1 : 2;
        EXPECT_EQ(o.err, "sekiran-run: " + dir.string() + "/c" + std::to_string(i) + "\\x1B[2J.txt:" +
                             std::to_string(line) + ": " + c.message + "\n");
    }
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
