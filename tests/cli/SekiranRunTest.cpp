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

    Outcome Run(std::vector<std::string> arguments, const std::string& locale = "C.UTF-8",
                bool inDir = false)
    {
        const auto outPath = dir / "stdout";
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
        Outcome outcome;
        const int spawned = posix_spawn(&pid, Runner.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        if (spawned != 0)
            return outcome;
        // A runner that hangs is killed, so that the test fails instead of waiting.
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(WIFEXITED(status)) << "the runner did not exit normally, status " << status;
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = ReadFile(outPath);
        outcome.err = ReadFile(errPath);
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

    const Outcome bad = Run({path, "--unknown\x1b[2J"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.err.substr(0, bad.err.find('\n')), "sekiran-run: 知らないオプションです: '--unknown\\x1B[2J'");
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
        EXPECT_EQ(o.err, "ファイルへのアクセスが拒否されました\n") << name;
        EXPECT_EQ(o.out, "") << name;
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

TEST_F(SekiranRunTest, FileErrorsUseTheReadersTexts)
{
    Outcome o = Run({(dir / "missing.sek").string()});
    EXPECT_EQ(o.exitCode, 5);
    EXPECT_EQ(o.err, "ファイルが見つかりません\n");
    EXPECT_EQ(o.out, "");

    // A 256th line, even an empty one, overflows the reader's line counter.
    std::string lines;
    for (int i = 0; i < 256; ++i)
        lines += "I\t1\r\n";
    o = Run({Program("long.sek", lines)});
    EXPECT_EQ(o.exitCode, 5);
    EXPECT_EQ(o.err, "整数のオーバーフロー\n");
    EXPECT_EQ(o.out, "");
}

TEST_F(SekiranRunTest, BadArgumentsGetAMessageAndTheUsage)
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
        EXPECT_NE(o.err.find("使い方: sekiran-run FILE.sek"), std::string::npos) << shown;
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
