#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "files/ProgramFile.h"
#include "run/RunControl.h"
#include "support/FileBytes.h"
#include "text/ShiftJis.h"

using namespace sekiran;
using sekiran::test::ReadBytes;

namespace {

const std::string ExamplesDir = SEKIRAN_EXAMPLES_DIR;

struct QuietScreen : RunScreen {
    int operandMessages = 0;
    void ShowConsoleState(ConsoleState) override {}
    void ShowOperandMessage() override { ++operandMessages; }
    void ShowProgressNow() override {}
    void Yield() override {}
};

using Holes = std::map<int, std::uint32_t>;

struct Case {
    const char* file;
    Holes given;
    Holes expected;  // every hole not named here must be empty
    std::uint32_t steps;
    int endLine;  // the empty line after the last one, where the program ends
};

// Step counts, worked out from the programs (a = hole 1, b = hole 2, ...;
// comment lines count no step):
//  add:      per stone D, I, J = 3; the empty D and the J to the end = 2: 3a + 2.
//  clear:    per stone D, J = 2; empty D, J = 2: 2a + 2.
//  copy:     clear 2 (2b + 2), clear 3 (2c + 2), move a stones with D, I, I, J
//            (4a + 2), move them back with D, I, J (3a + 2): 7a + 2b + 2c + 8.
//  multiply: clear 3 and 4 (2c + 2 + 2d + 2); per stone of hole 1 its D (1),
//            moving b stones (4b + 2) and back (3b + 2); last D, J (2):
//            7ab + 5a + 2c + 2d + 6.
//  compare:  while both hold stones D, D, J = 3 each, m = min(a, b) times; then
//            a = b: D, J, D, J, I = 5; a < b: D, J, D, I, I, J = 6;
//            a > b: D, D, J, I, I, J = 6.
//  halve:    per pair D, D, I, J = 4; even: D, J = 2; odd: D, D, J, I = 4.
const Case Cases[] = {
    {"add.sek", {}, {}, 2, 7},
    {"add.sek", {{1, 1}}, {{2, 1}}, 5, 7},
    {"add.sek", {{1, 3}, {2, 4}}, {{2, 7}}, 11, 7},
    {"clear.sek", {}, {}, 2, 6},
    {"clear.sek", {{1, 5}, {2, 8}}, {{2, 8}}, 12, 6},
    {"copy.sek", {{1, 3}}, {{1, 3}, {2, 3}}, 29, 18},
    {"copy.sek", {{1, 2}, {2, 9}, {3, 1}}, {{1, 2}, {2, 2}}, 42, 18},
    {"copy.sek", {{2, 4}}, {}, 16, 18},
    {"multiply.sek", {{1, 3}, {2, 4}}, {{2, 4}, {3, 12}}, 105, 20},
    {"multiply.sek", {{1, 2}}, {}, 16, 20},
    {"multiply.sek", {{2, 6}}, {{2, 6}}, 6, 20},
    {"multiply.sek", {{1, 1}, {2, 1}, {3, 5}, {4, 2}}, {{2, 1}, {3, 1}}, 32, 20},
    {"compare.sek", {{1, 4}, {2, 4}}, {{5, 1}}, 17, 18},
    {"compare.sek", {}, {{5, 1}}, 5, 18},
    {"compare.sek", {{1, 2}, {2, 7}}, {{2, 5}, {4, 1}}, 12, 18},
    {"compare.sek", {{1, 9}, {2, 3}}, {{1, 6}, {3, 1}}, 15, 18},
    {"halve.sek", {}, {}, 2, 10},
    {"halve.sek", {{1, 1}}, {{3, 1}}, 4, 10},
    {"halve.sek", {{1, 7}}, {{2, 3}, {3, 1}}, 16, 10},
    {"halve.sek", {{1, 10}}, {{2, 5}}, 22, 10},
};

}  // namespace

TEST(ExamplesTest, EachProgramGivesItsResultInItsStepCount)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.file);
        Machine machine;
        QuietScreen screen;
        RunControl run(machine, screen);
        LoadProgram(machine.Program, ExamplesDir + "/" + c.file);
        for (const auto& [hole, count] : c.given)
            machine.Memory.SetMemory(hole, count);
        run.Prepare(1);
        run.Run(1000);

        EXPECT_EQ(machine.Step(), c.steps);
        EXPECT_EQ(machine.GyouNo(), c.endLine);
        EXPECT_EQ(run.State(), ConsoleState::Stopped);
        EXPECT_EQ(screen.operandMessages, 0);
        Holes actual;
        for (int hole = 1; hole <= HoleMemory::HoleCount; ++hole)
            if (machine.Memory.Count(hole) != 0)
                actual[hole] = machine.Memory.Count(hole);
        EXPECT_EQ(actual, c.expected);
    }
}

// The files are what the window writes: Shift-JIS, TAB-separated, CR LF, with
// a Japanese comment on the first line.
TEST(ExamplesTest, FilesAreShiftJisWithCrLfAndTabs)
{
    for (const char* file : {"add.sek", "clear.sek", "copy.sek", "multiply.sek", "compare.sek", "halve.sek"}) {
        SCOPED_TRACE(file);
        const std::string bytes = ReadBytes(ExamplesDir + "/" + file);
        ASSERT_FALSE(bytes.empty());
        OpenShiftJis();
        EXPECT_TRUE(IsShiftJis(bytes));
        EXPECT_EQ(bytes.find(' '), std::string::npos);
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r') {
                EXPECT_EQ(bytes[i + 1], '\n') << "at byte " << i;
            }
            if (bytes[i] == '\n') {
                EXPECT_EQ(bytes[i - 1], '\r') << "at byte " << i;
            }
        }

        ProgramTable program;
        LoadProgram(program, ExamplesDir + "/" + file);
        EXPECT_EQ(program.Text(1, Field::Operation), "/");
        // "穴" (0x8C 0x8A) begins every header comment.
        EXPECT_EQ(program.Text(1, Field::Comment).substr(0, 2), "\x8c\x8a");
    }
}
