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
    EXPECT_EQ(t.Decoded(0).Kind, LineKind::End);
    EXPECT_THROW(t.SetText(0, Field::Operation, "I"), RangeError);
    EXPECT_THROW(t.InsertLine(256), RangeError);
    t.ClearProgram();
    EXPECT_EQ(t.Text(0, Field::Operation), "\x81\x40\x93\xae\x8d\xec");
}

TEST(ProgramTable, DecodedFormFollowsEveryChangeOfTheTexts)
{
    ProgramTable t;
    t.SetText(1, Field::Operation, "I");
    t.SetText(1, Field::Operand, "3");
    EXPECT_EQ(t.Decoded(1).Kind, LineKind::Increment);
    EXPECT_EQ(t.Decoded(1).Value, 3);
    t.SetText(1, Field::Operand, "4");
    EXPECT_EQ(t.Decoded(1).Value, 4);
    t.InsertLine(1);
    EXPECT_EQ(t.Decoded(1).Kind, LineKind::End);
    EXPECT_EQ(t.Decoded(2).Value, 4);
    t.DeleteLine(1);
    EXPECT_EQ(t.Decoded(1).Kind, LineKind::Increment);
    t.ClearProgram();
    EXPECT_EQ(t.Decoded(1).Kind, LineKind::End);
}
