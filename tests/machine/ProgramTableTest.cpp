#include <gtest/gtest.h>

#include <string>

#include "machine/Errors.h"
#include "machine/ProgramTable.h"

using namespace sekiran;

namespace {

ProgramLine Numbered(int i)
{
    return {"I" + std::to_string(i), std::to_string(i), "c" + std::to_string(i)};
}

ProgramTable Filled()
{
    ProgramTable t;
    for (int i = 1; i <= ProgramTable::LineCount; ++i)
        t.SetLine(i, Numbered(i));
    return t;
}

}  // namespace

TEST(ProgramTable, InsertAtLineOneLosesLine255)
{
    ProgramTable t = Filled();
    t.InsertLine(1);
    EXPECT_TRUE(t.Line(1).Empty());
    for (int i = 2; i <= 255; ++i)
        EXPECT_EQ(t.Line(i), Numbered(i - 1)) << i;
}

TEST(ProgramTable, InsertAndDeleteAtLine255OnlyEmptyIt)
{
    for (bool insert : {true, false}) {
        ProgramTable t = Filled();
        insert ? t.InsertLine(255) : t.DeleteLine(255);
        EXPECT_TRUE(t.Line(255).Empty());
        for (int i = 1; i <= 254; ++i)
            EXPECT_EQ(t.Line(i), Numbered(i)) << i;
    }
}

TEST(ProgramTable, DeleteMovesLinesUpAndEmptiesLine255)
{
    ProgramTable t = Filled();
    t.DeleteLine(3);
    EXPECT_EQ(t.Line(2), Numbered(2));
    for (int i = 3; i <= 254; ++i)
        EXPECT_EQ(t.Line(i), Numbered(i + 1)) << i;
    EXPECT_TRUE(t.Line(255).Empty());
}

TEST(ProgramTable, HeaderRowIsNotAnInstructionAndCannotBeEdited)
{
    ProgramTable t;
    EXPECT_EQ(t.Compiled(0).Kind, Op::End);
    EXPECT_THROW(t.SetText(0, Field::Operation, "I"), RangeError);
    EXPECT_THROW(t.InsertLine(256), RangeError);
    t.ClearProgram();
    t.DeleteLine(1);
    EXPECT_EQ(t.Compiled(0).Kind, Op::End);
    EXPECT_TRUE(t.Line(0).Empty());
}

TEST(ProgramTable, CompiledFormFollowsEveryChangeOfTheTexts)
{
    ProgramTable t;
    t.SetText(1, Field::Operation, "I");
    t.SetText(1, Field::Operand, "3");
    EXPECT_EQ(t.Compiled(1).Kind, Op::Increment);
    EXPECT_EQ(t.Compiled(1).Operand, 3);
    t.SetText(1, Field::Operand, "4");
    EXPECT_EQ(t.Compiled(1).Operand, 4);
    t.InsertLine(1);
    EXPECT_EQ(t.Compiled(1).Kind, Op::End);
    EXPECT_EQ(t.Compiled(2).Operand, 4);
    t.DeleteLine(1);
    EXPECT_EQ(t.Compiled(1).Kind, Op::Increment);
    t.ClearProgram();
    EXPECT_EQ(t.Compiled(1).Kind, Op::End);
}

// A relative jump's target is its own line number plus the offset, so it
// moves with the line; a jump that moves out of 1..255 has an invalid operand.
TEST(ProgramTable, RelativeJumpsFollowTheirLine)
{
    ProgramTable t;
    t.SetLine(5, {"J", ".-2", ""});
    t.SetLine(6, {"j", ".-5", ""});
    t.SetLine(7, {"J", "3", ""});
    EXPECT_EQ(t.Compiled(5).Operand, 3);
    EXPECT_EQ(t.Compiled(6).Operand, 1);
    t.InsertLine(2);
    EXPECT_EQ(t.Compiled(6).Operand, 4);
    EXPECT_EQ(t.Compiled(7).Operand, 2);
    EXPECT_EQ(t.Compiled(8).Operand, 3);  // an absolute target stays
    t.DeleteLine(1);
    t.DeleteLine(1);
    EXPECT_EQ(t.Compiled(4).Operand, 2);
    EXPECT_EQ(t.Compiled(5).Kind, Op::InvalidOperand);  // line 0
    EXPECT_EQ(t.Compiled(6).Operand, 3);
    t.SetLine(255, {"J", ".+0", ""});
    EXPECT_EQ(t.Compiled(255).Operand, 255);
    t.InsertLine(255);
    t.SetLine(254, {"J", ".+1", ""});
    EXPECT_EQ(t.Compiled(254).Operand, 255);
    t.InsertLine(254);
    EXPECT_EQ(t.Compiled(255).Kind, Op::InvalidOperand);  // line 256
}
