#include <gtest/gtest.h>

#include <string>

#include "machine/Errors.h"
#include "machine/HoleMemory.h"

using namespace sekiran;

TEST(HoleMemory, StartsClearedWithNineBlanksAndZero)
{
    HoleMemory m;
    for (int h = 1; h <= 255; ++h) {
        EXPECT_EQ(m.Count(h), 0u);
        EXPECT_EQ(m.CellText(h), "         0");
    }
}

TEST(HoleMemory, CommitReadsEachCellAndReformatsIt)
{
    struct Case {
        const char* typed;
        std::uint32_t count;
        const char* cell;
    } cases[] = {
        {" 12", 12, "        12"},
        {"012", 12, "        12"},
        {"$1F", 31, "        31"},
        {"x1f", 31, "        31"},
        {"-0", 0, "         0"},
        {"12 ", 0, "         0"},
        {"abc", 0, "         0"},
        {"", 0, "         0"},
        {"2147483647", 2147483647u, "2147483647"},
        // A large count's own text survives a commit.
        {"2147483648", 2147483648u, "2147483648"},
        {"4294967295", 4294967295u, "4294967295"},
        {"+3000000000", 3000000000u, "3000000000"},
        {"4294967296", 0, "         0"},
        {"99999999999", 0, "         0"},
    };
    for (const Case& c : cases) {
        HoleMemory m;
        m.SetMemory(7, 99);
        m.SetCellText(7, c.typed);
        m.CommitMemory();
        EXPECT_EQ(m.Count(7), c.count) << c.typed;
        EXPECT_EQ(m.CellText(7), c.cell) << c.typed;
    }
}

TEST(HoleMemory, AnyBytesOfAnyLengthCommitWithoutACrash)
{
    std::string junk;
    for (int i = 0; i < 256; ++i)
        junk.push_back(static_cast<char>(i));
    HoleMemory m;
    m.SetCellText(1, junk);
    m.SetCellText(2, std::string(1 << 20, '9'));
    m.SetCellText(3, std::string(1 << 20, ' ') + "7");
    m.SetCellText(4, std::string("5\0", 2));
    m.CommitMemory();
    EXPECT_EQ(m.Count(1), 0u);
    EXPECT_EQ(m.Count(2), 0u);
    EXPECT_EQ(m.Count(3), 7u);
    EXPECT_EQ(m.Count(4), 0u);
}

TEST(HoleMemory, NegativeCellStopsTheCommitThere)
{
    for (const char* negative : {"-3", "$80000000", "$FFFFFFFF"}) {
        HoleMemory m;
        m.SetCellText(2, "5");
        m.SetMemory(4, 40);
        m.SetCellText(4, negative);
        m.SetMemory(9, 90);
        m.SetCellText(9, "6");
        EXPECT_THROW(m.CommitMemory(), RangeError);
        EXPECT_EQ(m.Count(2), 5u);
        EXPECT_EQ(m.CellText(2), "         5");
        EXPECT_EQ(m.Count(4), 40u);
        EXPECT_EQ(m.CellText(4), negative);
        EXPECT_EQ(m.Count(9), 90u);
        EXPECT_EQ(m.CellText(9), "6");
    }
}

TEST(HoleMemory, SetMemoryRewritesATypedCellAndChecksTheHole)
{
    HoleMemory m;
    m.SetCellText(3, "junk");
    m.SetMemory(3, 4294967295u);
    EXPECT_EQ(m.CellText(3), "4294967295");
    EXPECT_THROW(m.SetMemory(0, 1), RangeError);
    EXPECT_THROW(m.SetMemory(256, 1), RangeError);
    m.SetCellText(5, "8");
    m.ClearMemory();
    EXPECT_EQ(m.Count(3), 0u);
    EXPECT_EQ(m.CellText(5), "         0");
}
