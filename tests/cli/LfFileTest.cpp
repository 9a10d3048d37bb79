// Programs written by editors that end their lines in LF alone, run and
// graded through sekiran-run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

using namespace sekiran::test;

namespace {

const std::string Runner = SEKIRAN_RUN_PATH;
const std::string ExamplesDir = SEKIRAN_EXAMPLES_DIR;

struct LfFileTest : ::testing::Test {
    TempFolder folder;

    std::string Write(const std::string& name, const std::string& bytes) { return folder.Write(name, bytes); }

    // The runner's standard output, then what it wrote to stderr, and its exit code.
    std::pair<std::string, int> Run(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), Runner);
        const Finished f = RunChild(folder.Path(), std::move(arguments));
        return {f.Out + f.Err, f.Exit};
    }
};

}  // namespace

TEST_F(LfFileTest, RunsEachLfLineAsAProgramLine)
{
    // Moves the stones of hole 2 into hole 1.
    const std::string lf = Write("lf.sek", "/\t\tc\nD\t2\nJ\t6\nI\t1\nJ\t2\n");
    EXPECT_EQ(Run({lf, "--set", "2=3"}),
              std::make_pair(std::string("result\tended\nline\t6\nsteps\t11\nyields\t2\nhole\t1\t3\n"), 0));
    // With a CR anywhere, the LFs are bytes of one line: a comment, then the end.
    const std::string mixed = Write("mixed.sek", "/\t\tc\nD\t2\nJ\t6\nI\t1\nJ\t2\r\n");
    EXPECT_EQ(Run({mixed, "--set", "2=3"}),
              std::make_pair(std::string("result\tended\nline\t2\nsteps\t0\nyields\t2\nhole\t2\t3\n"), 0));
}

TEST_F(LfFileTest, GradesAnLfSubmissionAsItsCrLfOriginal)
{
    std::string program = ReadBytes(ExamplesDir + "/multiply.sek");
    ASSERT_NE(program.find("\r\n"), std::string::npos);
    std::erase(program, '\r');
    const std::string lf = Write("multiply-lf.sek", program);
    const std::string cases = Write("cases.txt", "3x4:  1=3 2=4 -> 3=12 2=4 others=0\n"
                                                 "zero: 2=5     -> 3=0\n");
    EXPECT_EQ(Run({"--cases", cases, lf}), std::make_pair("case\t" + lf + "\t3x4\tpass\ncase\t" + lf +
                                                              "\tzero\tpass\nfile\t" + lf + "\t2\t2\ntotal\t2\t2\n",
                                                          0));
}
