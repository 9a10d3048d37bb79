#include <gtest/gtest.h>

#include <string>

#include "machine/Errors.h"
#include "machine/Machine.h"

using namespace sekiran;

namespace {

struct Case {
    const char* operation;
    const char* operand;
    int line;              // the execution line before the step
    std::uint32_t stones;  // hole 3 before the step
    StepResult result;
    int nextLine;        // GyouNo after
    std::uint32_t step;  // Step after (from 10)
    std::uint32_t stonesAfter;
};

const Case Cases[] = {
    // I
    {"I", "3", 5, 0, StepResult::Executed, 6, 11, 1},
    {"i", "3", 5, 0, StepResult::Executed, 6, 11, 1},
    {"Ire", "3", 5, 0, StepResult::Executed, 6, 11, 1},
    {"inc", " 3", 5, 0, StepResult::Executed, 6, 11, 1},
    {"I", "$3", 5, 0, StepResult::Executed, 6, 11, 1},
    {"I", "3 ", 5, 0, StepResult::InvalidOperand, 5, 10, 0},
    {"I", "0", 5, 0, StepResult::InvalidOperand, 5, 10, 0},
    {"I", "256", 5, 0, StepResult::InvalidOperand, 5, 10, 0},
    {"I", "-1", 5, 0, StepResult::InvalidOperand, 5, 10, 0},
    {"I", "$FFFFFFFF", 5, 0, StepResult::InvalidOperand, 5, 10, 0},
    {"I", "", 5, 0, StepResult::InvalidOperand, 5, 10, 0},
    // D
    {"D", "3", 5, 0, StepResult::Executed, 6, 11, 0},
    {"d", "3", 5, 2, StepResult::Executed, 7, 11, 1},
    {"D", "x", 5, 2, StepResult::InvalidOperand, 5, 10, 2},
    {"D", "3", 253, 1, StepResult::Executed, 255, 11, 0},
    // J absolute and relative
    {"J", "255", 5, 0, StepResult::Executed, 255, 11, 0},
    {"j", "1", 5, 0, StepResult::Executed, 1, 11, 0},
    {"J", "0", 5, 0, StepResult::InvalidOperand, 5, 10, 0},
    {"J", "256", 5, 0, StepResult::InvalidOperand, 5, 10, 0},
    {"J", "abc", 5, 0, StepResult::InvalidOperand, 5, 10, 0},
    {"J", "", 5, 0, StepResult::InvalidOperand, 5, 10, 0},
    {"J", ".-2", 5, 0, StepResult::Executed, 3, 11, 0},
    {"J", ".+5", 5, 0, StepResult::Executed, 10, 11, 0},
    {"J", ".0", 5, 0, StepResult::Executed, 5, 11, 0},
    {"J", ".-4", 5, 0, StepResult::Executed, 1, 11, 0},
    {"J", ".-5", 5, 0, StepResult::InvalidOperand, 5, 10, 0},
    {"J", ".250", 5, 0, StepResult::Executed, 255, 11, 0},
    {"J", ".251", 5, 0, StepResult::InvalidOperand, 5, 10, 0},
    {"J", ".", 5, 0, StepResult::InvalidOperand, 5, 10, 0},
    {"J", "..", 5, 0, StepResult::InvalidOperand, 5, 10, 0},
    {"J", ".x", 5, 0, StepResult::InvalidOperand, 5, 10, 0},
    {"J", ".3 ", 5, 0, StepResult::InvalidOperand, 5, 10, 0},
    {"J", ". 3", 5, 0, StepResult::Executed, 8, 11, 0},
    {"J", ".00000002xyz", 5, 0, StepResult::Executed, 7, 11, 0},
    {"J", ".123456789", 5, 0, StepResult::InvalidOperand, 5, 10, 0},
    {"J", ".-1", 5, 0, StepResult::Executed, 4, 11, 0},
    {"J", ".$FFFFFFFF", 5, 0, StepResult::InvalidOperand, 5, 10, 0},  // reads "$FFFFFFF"
    // comment, end, unrecognised
    {"/", "3", 5, 0, StepResult::Executed, 6, 10, 0},
    {"//I", "", 5, 0, StepResult::Executed, 6, 10, 0},
    {"", "3", 5, 0, StepResult::Ended, 5, 10, 0},
    {" I", "3", 5, 0, StepResult::Ended, 5, 10, 0},
    {"X", "3", 5, 0, StepResult::Ended, 5, 10, 0},
    {"\x82\x68", "3", 5, 0, StepResult::Ended, 5, 10, 0},  // full-width I
    {"\xe9", "3", 5, 0, StepResult::Ended, 5, 10, 0},      // no case change beyond ASCII
};

Machine WithLine(const Case& c)
{
    Machine m;
    m.Program.SetText(c.line, Field::Operation, c.operation);
    m.Program.SetText(c.line, Field::Operand, c.operand);
    m.Program.SetText(c.line, Field::Comment, "I 4");  // the comment is never read
    m.Memory.SetMemory(3, c.stones);
    m.SetGyouNo(static_cast<std::uint8_t>(c.line));
    m.SetStep(10);
    return m;
}

}  // namespace

TEST(ExecuteLine, EveryInstructionAndOperandForm)
{
    for (const Case& c : Cases) {
        Machine m = WithLine(c);
        SCOPED_TRACE(std::string("'") + c.operation + "' '" + c.operand + "' on line " + std::to_string(c.line));
        EXPECT_EQ(m.ExecuteLine(), c.result);
        EXPECT_EQ(m.GyouNo(), c.nextLine);
        EXPECT_EQ(m.Step(), c.step);
        EXPECT_EQ(m.Memory.Count(3), c.stonesAfter);
        EXPECT_EQ(m.Memory.Count(4), 0u);
    }
}

TEST(ExecuteLine, HoleNumbersFromHexAndBlanks)
{
    for (const char* operand : {"$FF", "xff", "0XFF", "255", "  255"}) {
        Machine m;
        m.Program.SetLine(1, {"I", operand, ""});
        m.SetGyouNo(1);
        ASSERT_EQ(m.ExecuteLine(), StepResult::Executed) << operand;
        EXPECT_EQ(m.Memory.Count(255), 1u) << operand;
        EXPECT_EQ(m.Memory.CellText(255), "         1");
    }
}

TEST(ExecuteLine, IOnLine255AddsTheStoneThenFailsTheRangeCheck)
{
    Machine m;
    m.Program.SetLine(255, {"I", "1", ""});
    m.SetGyouNo(255);
    m.SetStep(4);
    for (std::uint32_t stones = 1; stones <= 3; ++stones) {
        EXPECT_THROW(m.ExecuteLine(), RangeError);
        EXPECT_EQ(m.Memory.Count(1), stones);
        EXPECT_EQ(m.GyouNo(), 255);
        EXPECT_EQ(m.Step(), 4u);
    }
}

TEST(ExecuteLine, NextLineBeyond255FailsTheRangeCheck)
{
    struct Case {
        ProgramLine line;
        int at;
        std::uint32_t stones, stonesAfter;
    } cases[] = {
        {{"/", "", ""}, 255, 0, 0},
        {{"D", "1", ""}, 255, 0, 0},
        {{"D", "1", ""}, 255, 2, 1},
        {{"D", "1", ""}, 254, 2, 1},
    };
    for (const Case& c : cases) {
        Machine m;
        m.Program.SetLine(c.at, c.line);
        m.Memory.SetMemory(1, c.stones);
        m.SetGyouNo(static_cast<std::uint8_t>(c.at));
        m.SetStep(0);
        EXPECT_THROW(m.ExecuteLine(), RangeError) << c.line.Operation << " at " << c.at;
        EXPECT_EQ(m.GyouNo(), c.at);
        EXPECT_EQ(m.Step(), 0u);
        EXPECT_EQ(m.Memory.Count(1), c.stonesAfter);
    }
    Machine m;  // D on an empty hole at 254 goes to 255
    m.Program.SetLine(254, {"D", "1", ""});
    m.SetGyouNo(254);
    EXPECT_EQ(m.ExecuteLine(), StepResult::Executed);
    EXPECT_EQ(m.GyouNo(), 255);
}

TEST(ExecuteLine, FullHoleOverflowsBeforeAnythingChanges)
{
    Machine m;
    m.Program.SetLine(2, {"I", "9", ""});
    m.Memory.SetMemory(9, 4294967295u);
    m.SetGyouNo(2);
    m.SetStep(7);
    EXPECT_THROW(m.ExecuteLine(), OverflowError);
    EXPECT_EQ(m.Memory.Count(9), 4294967295u);
    EXPECT_EQ(m.GyouNo(), 2);
    EXPECT_EQ(m.Step(), 7u);
}

TEST(ExecuteLine, StepCountOverflowsAfterTheMemoryAndTheLine)
{
    Machine m;
    m.Program.SetLine(2, {"I", "9", ""});
    m.SetGyouNo(2);
    m.SetStep(4294967295u);
    EXPECT_THROW(m.ExecuteLine(), OverflowError);
    EXPECT_EQ(m.Memory.Count(9), 1u);
    EXPECT_EQ(m.GyouNo(), 3);
    EXPECT_EQ(m.Step(), 4294967295u);
    // A comment line counts no step and so cannot overflow.
    m.Program.SetLine(3, {"/", "", ""});
    EXPECT_EQ(m.ExecuteLine(), StepResult::Executed);
    EXPECT_EQ(m.GyouNo(), 4);
}

TEST(ExecuteLine, LineZeroIsTheHeaderRowAndEndsTheProgram)
{
    Machine m;
    m.SetGyouNo(0);
    EXPECT_EQ(m.ExecuteLine(), StepResult::Ended);
    EXPECT_EQ(m.GyouNo(), 0);
}

TEST(ExecuteLine, ArbitraryBytesNeverCrash)
{
    // Any bytes, any length, in every cell of a line: the step ends, fails or moves on.
    std::string junk;
    for (int i = 0; i < 256; ++i)
        junk.push_back(static_cast<char>(i));
    for (const std::string& op : {junk, std::string(70000, 'J'), std::string("J\0", 2)}) {
        for (const std::string& operand : {junk, std::string(70000, '.'), std::string(".") + junk}) {
            Machine m;
            m.Program.SetLine(1, {op, operand, junk});
            m.SetGyouNo(1);
            StepResult r = m.ExecuteLine();
            EXPECT_TRUE(r == StepResult::Ended || r == StepResult::InvalidOperand);
        }
    }
}
