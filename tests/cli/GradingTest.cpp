// Programs graded against a cases file by sekiran-run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "RunnerFixture.h"

using namespace sekiran::test;
using namespace std::string_literals;

TEST_F(GradingTest, EveryFileAgainstEveryCase)
{
    const Outcome o =
        Run({"--cases", cases, correct, wrong, endless, operand, missing, "--max-steps", "1000", "--jobs", "2"});
    EXPECT_EQ(o.exitCode, 7);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "case\t" + correct +
                         "\t3x4\tpass\n"
                         "case\t" +
                         correct +
                         "\tzero\tpass\n"
                         "case\t" +
                         correct +
                         "\tlimit\tpass\n"
                         "file\t" +
                         correct +
                         "\t3\t3\n"
                         // Hole 1 is not named, so others=0 wants it empty.
                         "case\t" +
                         wrong +
                         "\t3x4\tfail\thole 3: got 1, want 12; hole 1: got 3, want 0\n"
                         "case\t" +
                         wrong +
                         "\tzero\tfail\thole 3: got 1, want 0\n"
                         "case\t" +
                         wrong +
                         "\tlimit\tfail\tresult: got ended, want max-steps\n"
                         "file\t" +
                         wrong +
                         "\t0\t3\n"
                         // --max-steps is the limit of a case that names none.
                         "case\t" +
                         endless +
                         "\t3x4\tfail\thole 3: got 0, want 12; hole 1: got 503, want 0; "
                         "result: got max-steps (the step limit of 1000 steps was reached), want ended\n"
                         "case\t" +
                         endless +
                         "\tzero\tfail\tsteps: got 1000, want <=10; result: got max-steps (the step limit of 1000 steps was reached), want ended\n"
                         "case\t" +
                         endless +
                         "\tlimit\tpass\n"
                         "file\t" +
                         endless +
                         "\t1\t3\n"
                         "case\t" +
                         operand +
                         "\t3x4\tfail\thole 3: got 0, want 12; hole 1: got 3, want 0; "
                         "result: got operand, want ended\n"
                         "case\t" +
                         operand +
                         "\tzero\tfail\tresult: got operand, want ended\n"
                         "case\t" +
                         operand +
                         "\tlimit\tfail\tresult: got operand, want max-steps\n"
                         "file\t" +
                         operand +
                         "\t0\t3\n"
                         "file\t" +
                         missing +
                         "\terror\tファイルが見つかりません\n"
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
    EXPECT_EQ(ReadBytes(dir / "one.xml"), ReadBytes(dir / "four.xml"));
}

TEST_F(GradingTest, EachFileIsPrintedOnceItAndTheFilesBeforeItAreGraded)
{
    // The second file runs for billions of steps: the first file's records
    // are out long before it ends, and the later ones only after it.
    const std::string one = Program("one.txt", "3x4: 1=3 2=4 -> 3=12\n");
    for (const char* jobs : {"1", "3"}) {
        const auto child =
            Start({"--cases", one, "--max-steps", "4294967295", "--jobs", jobs, correct, endless, correct});
        ASSERT_TRUE(child->Started());
        const std::string first = "case\t" + correct + "\t3x4\tpass\nfile\t" + correct + "\t1\t1\n";
        std::string out;
        for (int tries = 0; tries < 2000 && out != first; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            out = ReadBytes(child->OutPath());
        }
        EXPECT_TRUE(child->Running()) << "the run ended before its first file was seen";
        EXPECT_EQ(out, first) << jobs;
    }
}

TEST_F(GradingTest, AClosedOutputStopsTheGrading)
{
    // Far more records than a pipe holds, then a file that would run for
    // billions of steps: the grading ends once head has gone, long before it.
    const std::string one = Program("one.txt", "3x4: 1=3 2=4 -> 3=12\n");
    std::vector<std::string> arguments = {"--cases", one, "--max-steps", "4294967295", "--jobs", "1"};
    for (int i = 0; i < 2000; ++i)
        arguments.push_back(correct);
    arguments.push_back(endless);
    const Outcome o = IntoHeadWithSigpipeIgnored(arguments);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.out, "case\t" + correct + "\t3x4\tpass\n");
    EXPECT_EQ(o.err, "sekiran-run: 出力を書き込めませんでした\n");
}

TEST_F(GradingTest, ThreadsThatCannotBeMadeLeaveTheGradingToThoseThatCould)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run under a limit of the address space";
#endif
    std::vector<std::string> grade = {"--cases", cases, "--max-steps", "5000"};
    for (int i = 0; i < 4; ++i)
        for (const std::string& f : {correct, wrong, endless, operand, missing})
            grade.push_back(f);
    std::vector<std::string> oneJob = grade;
    oneJob.insert(oneJob.end(), {"--jobs", "1"});
    const Outcome one = Run(oneJob);
    ASSERT_EQ(one.exitCode, 7);
    // The threads' stacks are bounded, whatever the stack limit: 1 GB or 4 GB
    // stacks would leave room for a few threads or none. And with room for
    // a few threads' memory only, the grading goes on with those; it used to
    // fail now and then with std::bad_alloc, a segfault or a false iconv message.
    const struct {
        const char* Limits;
        int Tries;
    } limits[] = {{"ulimit -s 1000000 -v 2500000", 1}, {"ulimit -s 4000000 -v 3000000", 1}, {"ulimit -v 262144", 10}};
    for (const auto& limit : limits)
        for (int i = 0; i < limit.Tries; ++i) {
            std::vector<std::string> command = {"bash", "-c", limit.Limits + " && exec \"$@\""s, "bash", Runner};
            command.insert(command.end(), grade.begin(), grade.end());
            command.insert(command.end(), {"--jobs", "8", "--junit", (dir / "limited.xml").string()});
            const Finished limited = RunChild(std::move(command), Options());
            EXPECT_EQ(limited.Exit, 7) << limit.Limits << ": " << limited.Status;
            EXPECT_EQ(limited.Err, "") << limit.Limits;
            EXPECT_EQ(limited.Out, one.out) << limit.Limits;
            EXPECT_EQ(Lint((dir / "limited.xml").string()), 0) << limit.Limits;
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
    EXPECT_EQ(Lint(xml), 0) << ReadBytes(xml);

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
    EXPECT_EQ(XPath(xml, "concat(" + error + "/@tests, " + error + "/@failures, " + error + "/@errors)"), "101");
    EXPECT_EQ(XPath(xml, "count(" + error + "/testcase)"), "1");
    EXPECT_EQ(XPath(xml, "string(" + error + "/testcase/@name)"), "read");
    EXPECT_EQ(XPath(xml, "string(" + error + "/testcase/error/@message)"), "ファイルが見つかりません");
}

TEST_F(GradingTest, AReportThatWouldReplaceAnInputIsRefusedBeforeAnyCaseRuns)
{
    // The report's name forgotten, so that --junit takes the first submission
    // (a program file is never a report, whether it exists or not); the
    // cases file or a submission, directly or through a symbolic or hard link.
    const std::string submission = Program("student.sek", ReadBytes(correct));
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
    const std::string casesText = ReadBytes(cases);
    for (const auto& run : runs) {
        const Outcome o = Run(run.arguments);
        EXPECT_EQ(o.exitCode, 2) << run.message;
        EXPECT_EQ(o.err.substr(0, o.err.find('\n')), run.message);
        EXPECT_EQ(o.err.substr(o.err.find('\n') + 1), "詳しくは 'sekiran-run --help' を実行してください。\n");
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(ReadBytes(submission), ReadBytes(correct));
        EXPECT_EQ(ReadBytes(cases), casesText);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "new.SEK"));
}

namespace {

// Well-formed UTF-8 as RFC 3629 has it, checked byte range by byte range.
bool IsUtf8(const std::string& text)
{
    const auto in = [](unsigned char c, int low, int high) { return c >= low && c <= high; };
    for (std::size_t i = 0; i < text.size();) {
        const auto at = [&](std::size_t k) {
            return static_cast<unsigned char>(i + k < text.size() ? text[i + k] : 0);
        };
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
    const std::string program = Program("\x83v\x83\x8d\x83O\x83\x89\x83\x80.sek", ReadBytes(correct));
    const std::string similar = Program("\x83v\x83\x8d\x83O\x83\x89\x83\x81.sek", ReadBytes(correct));
    const std::string high = Program("\xfb\x9f\x88\x9f\x88\x9f.sek", ReadBytes(correct));
    const std::string xml = (dir / "report.xml").string();
    const Outcome o = Run({"--cases", one, program, similar, high, "--junit", xml});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_TRUE(IsUtf8(o.out));
    const std::string shown[] = {"\\x83v\\x83\\x8D\\x83O\\x83\\x89\\x83\\x80.sek",
                                 "\\x83v\\x83\\x8D\\x83O\\x83\\x89\\x83\\x81.sek",
                                 "\\xFB\\x9F\\x88\\x9F\\x88\\x9F.sek"};
    std::string expected;
    for (const std::string& name : shown)
        expected +=
            "case\t" + dir.string() + "/" + name + "\t3x4\tpass\nfile\t" + dir.string() + "/" + name + "\t1\t1\n";
    EXPECT_EQ(o.out, expected + "total\t3\t3\n");
    EXPECT_EQ(Lint(xml), 0);
    EXPECT_EQ(XPath(xml, "string(/testsuites/testsuite[3]/@name)"), dir.string() + "/" + shown[2]);

    // Names of random bytes, with valid UTF-8, controls and backslashes among
    // them: every one printed differently, the output UTF-8, the report well-formed.
    std::mt19937 random(18);
    const std::string pieces[] = {"\\", "\\x41", "\xe3\x81\x82", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc0\xaf",
                                  "\t", "\x1b",  "&<\"'>",       "\xef\xbf\xbe", "\xc2\x9b",         "a"};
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
        arguments.push_back(Program(name + std::to_string(i), ReadBytes(correct)));
    }
    const Outcome many = Run(arguments);
    EXPECT_EQ(many.exitCode, 0);
    EXPECT_TRUE(IsUtf8(many.out));
    std::set<std::string> printed;
    for (std::size_t at = 0; (at = many.out.find("file\t", at)) != std::string::npos; ++at)
        printed.insert(many.out.substr(at, many.out.find('\t', at + 5) - at));
    EXPECT_EQ(printed.size(), 60u);
    EXPECT_EQ(Lint(xml), 0) << ReadBytes(xml);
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
    for (const std::string& path :
         {(dir / "cases.fifo").string(), "/dev/zero"s, (dir / "zero.txt").string(), dir.string()}) {
        const Outcome o = Run({"--cases", path, correct});
        EXPECT_EQ(o.exitCode, 2) << path;
        const char* why = path == dir.string() ? "フォルダーです" : "ファイルへのアクセスが拒否されました";
        EXPECT_EQ(o.err, "sekiran-run: " + path + ": " + why + "\n") << path;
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
        EXPECT_EQ(o.err, "sekiran-run: " + dir.string() + "/c" + std::to_string(i) +
                             "\\x1B[2J.txt:" + std::to_string(line) + ": " + c.message + "\n");
    }
}
