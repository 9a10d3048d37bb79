#include <gtest/gtest.h>

#include <set>
#include <string>

#include "screen/Grids.h"
#include "screen/ProgramTitle.h"
#include "screen/ScreenTexts.h"

using namespace sekiran;

TEST(ScreenTextsTest, EveryTextHasANameOfItsOwn)
{
    std::set<std::string> names;
    for (const ScreenText& text : ScreenTexts()) {
        EXPECT_STRNE(text.Text, "") << text.Name;
        EXPECT_TRUE(names.insert(text.Name).second) << text.Name;
    }
    EXPECT_STREQ(Text(TextId::WindowTitle), "原始計算器　Sekiran");
    EXPECT_STREQ(Text(TextId::SubMenuNew), "新規作成(&N)");
}

TEST(ScreenTextsTest, FillingInReadsNoPlaceholderInWhatItPutsIn)
{
    EXPECT_EQ(TextWith(TextId::EmergencyCopiesLeft, "/s/a%2.sek", "b%1"),
              "保存されなかったプログラムの緊急コピーが次のフォルダーにあります。"
              "「ファイル」の「開く」で開けます。\n\n/s/a%2.sek\n\nb%1");
    EXPECT_EQ(ProgramTitle("/home/u/%1.sek"), "プログラム（%1.sek）");
}

TEST(ScreenTextsTest, RowNumbersAreSixWide)
{
    EXPECT_EQ(RowNumberText(1), "     1");
    EXPECT_EQ(RowNumberText(255), "   255");
    EXPECT_EQ(RowNumberText(1234567), "1234567");
}
