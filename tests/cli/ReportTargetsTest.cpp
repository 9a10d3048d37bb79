#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/Records.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

using namespace sekiran::test;

namespace {

const std::string Runner = SEKIRAN_RUN_PATH;
const std::string Examples = SEKIRAN_EXAMPLES_DIR;

// What Perl's TAP::Parser (the reader of prove) makes of standard input.
const char* const TapSummary = R"(
use TAP::Parser; my $p = TAP::Parser->new({ source => \*STDIN });
while (my $r = $p->next) { print(($r->is_ok ? 'ok' : 'not ok'), ' ', $r->number, "\n") if $r->is_test; }
print 'plan ', $p->plan, ', errors ', scalar($p->parse_errors), "\n";
)";

struct ReportTargets : ::testing::Test {
    TempFolder dir;
    const std::string add = Examples + "/add.sek";
    const std::string cases = dir.Write("a.cases", "one: 1=1 -> 2=1\ntwo: 1=2 -> 2=3\n");

    Finished Grade(std::vector<std::string> reports)
    {
        std::vector<std::string> command = {Runner, "--cases", cases, add};
        command.insert(command.end(), reports.begin(), reports.end());
        return RunChild(dir.Path(), command);
    }
    Finished Shell(const std::string& script) { return RunChild(dir.Path(), {"sh", "-c", script}); }
};

const std::string Tap = "TAP version 13\n1..2\nok 1 - " SEKIRAN_EXAMPLES_DIR "/add.sek: one\n"
                        "not ok 2 - " SEKIRAN_EXAMPLES_DIR "/add.sek: two\n";

// Standard output by "-" or by a name of its own file takes the report in
// place of the records, whether it is a file or a pipe.
TEST_F(ReportTargets, StandardOutputByAnyOfItsNamesTakesTheReportAlone)
{
    for (const char* name : {"-", "/dev/stdout", "/proc/self/fd/1"}) {
        const Finished f = Grade({"--tap", name});
        EXPECT_EQ(f.Exit, 7) << name;
        EXPECT_EQ(f.Out.substr(0, f.Out.find("  ---")), Tap) << name;
        EXPECT_EQ(f.Err, "") << name;
    }
    const std::string summary = dir.Write("summary.pl", TapSummary);
    for (const char* name : {"-", "/dev/stdout"}) {
        const Finished f =
            Shell("'" + Runner + "' --cases '" + cases + "' '" + add + "' --tap " + name + " | perl '" + summary + "'");
        EXPECT_EQ(f.Out, "ok 1\nnot ok 2\nplan 1..2, errors 0\n") << name << f.Err;
    }
}

// A pipe or a device is written straight, never replaced by a file.
TEST_F(ReportTargets, APipeOrADeviceIsWrittenStraight)
{
    const std::string fifo = dir.Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string read;
    std::thread reader([&] { read = ReadBytes(fifo); });
    // The reader's open of the FIFO waits for a writer; a report that is
    // written only once a reader is there keeps trying until it is.
    Finished f;
    for (int tries = 0; tries < 200; ++tries) {
        f = Grade({"--vpl", fifo});
        if (f.Exit != 1)
            break;
        usleep(10000);
    }
    reader.join();
    EXPECT_EQ(f.Exit, 7) << f.Err;
    EXPECT_NE(read.find("Grade :=>> 1\n"), std::string::npos) << read;
    struct stat info;
    ASSERT_EQ(stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // A device that takes nothing fails the runner, as any report that cannot be written.
    f = Grade({"--junit", "/dev/full"});
    EXPECT_EQ(f.Exit, 1);
    EXPECT_EQ(f.Err.rfind("sekiran-run: /dev/full: ", 0), 0u) << f.Err;
}

// Two reports into one file would lose one; more than one on standard
// output would mix them. Both are refused before anything runs.
TEST_F(ReportTargets, TwoReportsForOneFileAreAUsageError)
{
    const std::string x = dir.Path("x");
    const std::string y = dir.Path("sub/../x");
    dir.Write("existing", "old");
    std::filesystem::create_directory(dir.Path("sub"));
    std::filesystem::create_hard_link(dir.Path("existing"), dir.Path("hard"));
    std::filesystem::create_symlink(dir.Path("existing"), dir.Path("soft"));
    const struct {
        std::vector<std::string> reports;
        std::string message;
    } runs[] = {
        {{"--tap", x, "--gradescope", x}, "--gradescope と --tap の報告ファイルが同じです: '" + x + "'"},
        {{"--junit", x, "--vpl", y}, "--junit と --vpl の報告ファイルが同じです: '" + y + "'"},
        {{"--coderunner", dir.Path("hard"), "--prairielearn", dir.Path("existing")},
         "--coderunner と --prairielearn の報告ファイルが同じです: '" + dir.Path("existing") + "'"},
        {{"--tap", dir.Path("soft"), "--junit", dir.Path("existing")},
         "--junit と --tap の報告ファイルが同じです: '" + dir.Path("soft") + "'"},
        {{"--tap", "-", "--vpl", "/dev/stdout"}, "標準出力に書ける報告は1つだけです: --tap と --vpl"},
    };
    for (const auto& run : runs) {
        const Finished f = Grade(run.reports);
        EXPECT_EQ(f.Exit, 2) << run.message;
        EXPECT_EQ(f.Err, "sekiran-run: " + run.message + "\n詳しくは 'sekiran-run --help' を実行してください。\n");
        EXPECT_EQ(f.Out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(x));
    EXPECT_EQ(ReadBytes(dir.Path("existing")), "old");
}

}  // namespace

namespace {

// Runs the command with standard error on a terminal (a pseudo-terminal)
// and prints what the terminal received, as Python's repr.
const char* const OnTerminal = R"(
import os, pty, subprocess, sys
master, slave = pty.openpty()
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=slave)
os.close(slave)
seen = b''
while True:
    try: chunk = os.read(master, 4096)
    except OSError: break
    if not chunk: break
    seen += chunk
print(child.wait(), repr(seen.decode()))
)";

// A grading that takes more than a second tells a terminal how far it is,
// on one line that it clears at the end; the records stay as they were.
TEST_F(ReportTargets, ProgressShowsOnATerminalAfterASecond)
{
    const std::string loop = dir.Write("loop.sek", "J\t1\r\n");
    const std::string slow = dir.Write("slow.cases", "loop: max-steps=25000000 -> result=max-steps\n");
    // As many files as take three seconds of processor time to grade, which
    // one job cannot do in less time however idle the machine; the time it
    // takes on the clock would be shorter when the load drops between the
    // runs. Standard error, a file here, shows nothing.
    std::vector<std::string> command = {Runner, "--cases", slow, "--jobs", "1", loop, loop};
    for (;;) {
        const Finished plain = RunChild(dir.Path(), command);
        ASSERT_EQ(plain.Exit, 0) << plain.Out;
        EXPECT_EQ(plain.Err, "");
        if (plain.Cpu > std::chrono::seconds(3))
            break;
        const std::vector<std::string> files(command.begin() + 5, command.end());
        command.insert(command.end(), files.begin(), files.end());
    }
    command.insert(command.begin(), {"python3", "-c", OnTerminal});
    const Finished f = RunChild(dir.Path(), command);
    ASSERT_EQ(f.Out.rfind("0 '", 0), 0u) << f.Out << f.Err;
    EXPECT_NE(f.Out.find("\\r採点中: "), std::string::npos) << f.Out;
    EXPECT_NE(f.Out.find(" / " + std::to_string(command.size() - 8) + " ファイル"), std::string::npos) << f.Out;
    EXPECT_EQ(f.Out.substr(f.Out.size() - 10), "\\r\\x1b[K'\n") << f.Out;
}

}  // namespace
