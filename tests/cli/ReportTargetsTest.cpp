#include <gtest/gtest.h>

#include <filesystem>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "cli/ReportOutput.h"
#include "support/Records.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"
#include "support/UnnamedFiles.h"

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

// In a sticky folder anyone may write, another user's link (to a pipe or a
// device), pipe or writable file at a report's name is never written, for
// every report and the plot alike.
TEST_F(ReportTargets, ATrapAnotherUserPlantedInASharedStickyFolderTakesNoReport)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "files of another owner need root to make";
    const passwd* nobody = getpwnam("nobody");
    const uid_t other = nobody ? nobody->pw_uid : 65534;
    const std::string shared = dir.Path("shared");
    mkdir(shared.c_str(), 01777);
    chmod(shared.c_str(), 01777);
    const std::string pipe = dir.Path("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
    chown(pipe.c_str(), other, 0);
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::vector<std::vector<std::string>> reports = {{"--junit"}, {"--gradescope"},   {"--tap"}, {"--coderunner"},
                                                           {"--vpl"},   {"--prairielearn"}, {"--plot"}};
    const char* const traps[] = {"a link to a pipe", "a link to a device", "a pipe", "a file anyone may write"};
    for (const auto& report : reports) {
        for (const std::string trap : traps) {
            const std::string name = shared + "/r.out";
            unlink(name.c_str());
            if (trap == "a link to a pipe" || trap == "a link to a device")
                ASSERT_EQ(symlink(trap == "a link to a pipe" ? pipe.c_str() : "/dev/full", name.c_str()), 0);
            else if (trap == "a pipe")
                ASSERT_EQ(mkfifo(name.c_str(), 0666), 0);
            else
                WriteBytes(name, "planted");
            chmod(name.c_str(), 0666);
            lchown(name.c_str(), other, 0);
            const int plantedReader = trap == "a pipe" ? open(name.c_str(), O_RDONLY | O_NONBLOCK) : -1;
            const Finished f = report[0] == "--plot"
                                   ? RunChild(dir.Path(), {Runner, add, "--vary", "1=0..3", "--plot", name})
                                   : Grade({report[0], name});
            const std::string what = report[0] + " onto " + trap;
            EXPECT_EQ(f.Exit, 1) << what << f.Err;
            EXPECT_EQ(f.Err, "sekiran-run: " + name + ": ファイルへのアクセスが拒否されました\n") << what;
            char buffer[64];
            EXPECT_LE(read(reader, buffer, sizeof buffer), 0) << what;
            if (plantedReader >= 0) {
                EXPECT_LE(read(plantedReader, buffer, sizeof buffer), 0) << what;
                close(plantedReader);
            }
            if (trap == "a file anyone may write") {
                EXPECT_EQ(ReadBytes(name), "planted") << what;
            }
        }
    }
    close(reader);
}

// A spool folder that takes no more (a full disk; here a file size limit)
// is named as the one that failed, not the report nor standard output.
TEST_F(ReportTargets, AFullSpoolFolderIsNamedAsTheFailure)
{
    std::string many;
    for (int i = 0; i < 3000; ++i)
        many += "case " + std::to_string(i) + ": 1=1 -> 2=1\n";
    const std::string manyCases = dir.Write("many.cases", many);
    const std::string spool = dir.Path("spool");
    mkdir(spool.c_str(), 0700);
    for (const char* report : {"--junit r.xml", "--gradescope -"}) {
        const Finished f = Shell("trap '' XFSZ; ulimit -f 16; TMPDIR='" + spool + "' exec '" + Runner + "' --cases '" +
                                 manyCases + "' '" + add + "' " + report + " >/dev/null");
        EXPECT_EQ(f.Exit, 1) << report;
        EXPECT_EQ(f.Err, "sekiran-run: " + spool + ": I/O エラー (27): File too large\n") << report;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path("r.xml")));
}

// Where the spool's folder has no unnamed files, the spool has a name for
// a moment, of the form the sweep of stale temporary files takes.
TEST_F(ReportTargets, WithoutUnnamedFilesTheSpoolIsNamedForTheStaleFileSweep)
{
    const std::string spool = dir.Path("spool");
    mkdir(spool.c_str(), 0700);
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    WriteBytes(spool + "/.sekiran-" + host + "-" + std::to_string(dead) + "-0.tmp", "left by a killed run");
    const pid_t child = fork();
    if (child == 0) {
        if (!RefuseUnnamedFiles())
            _exit(3);
        setenv("TMPDIR", spool.c_str(), 1);
        try {
            sekiran::ReportOutput report(dir.Path("r.xml"), false);
            report.Write("<tail/>");
            // The spool is open, but nothing is left in its folder.
            if (std::filesystem::directory_iterator(spool) != std::filesystem::directory_iterator())
                _exit(4);
            report.Finish("<head/>");
        } catch (...) {
            _exit(5);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(dir.Path("r.xml")), "<head/><tail/>");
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

// Runs the command with standard error on a terminal (a pseudo-terminal),
// and standard output too when the first argument is "both", and prints
// what the terminal received, as Python's repr.
const char* const OnTerminal = R"(
import os, pty, subprocess, sys
master, slave = pty.openpty()
child = subprocess.Popen(sys.argv[2:], stdout=slave if sys.argv[1] == 'both' else subprocess.DEVNULL, stderr=slave)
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
    const std::size_t files = command.size() - 5;
    command.insert(command.begin(), {"python3", "-c", OnTerminal, "err"});
    const Finished f = RunChild(dir.Path(), command);
    ASSERT_EQ(f.Out.rfind("0 '", 0), 0u) << f.Out << f.Err;
    EXPECT_NE(f.Out.find("\\r採点中: "), std::string::npos) << f.Out;
    EXPECT_NE(f.Out.find(" / " + std::to_string(files) + " ファイル"), std::string::npos) << f.Out;
    EXPECT_EQ(f.Out.substr(f.Out.size() - 10), "\\r\\x1b[K'\n") << f.Out;

    // With the records on the same terminal, each starts on a line of its
    // own: the progress line is erased before it.
    command[3] = "both";
    const Finished both = RunChild(dir.Path(), command);
    ASSERT_EQ(both.Out.rfind("0 '", 0), 0u) << both.Out << both.Err;
    EXPECT_NE(both.Out.find("採点中: "), std::string::npos) << both.Out;
    std::size_t records = 0;
    for (const char* record : {"case\\t", "file\\t", "total\\t"}) {
        for (std::size_t at = both.Out.find(record); at != std::string::npos; at = both.Out.find(record, at + 1)) {
            ++records;
            // After "0 '" (the exit code and the quote), a line end or an erase.
            const bool lineStart = at == 3 || both.Out.compare(at - 2, 2, "\\n") == 0 ||
                                   (at >= 8 && both.Out.compare(at - 8, 8, "\\r\\x1b[K") == 0);
            EXPECT_TRUE(lineStart) << both.Out.substr(at < 60 ? 0 : at - 60, 80);
        }
    }
    EXPECT_EQ(records, 2 * files + 1);
}

}  // namespace
