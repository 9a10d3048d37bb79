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
    EXPECT_EQ(TextWith(TextId::OpenLeftCopyQuestion, "a%2.sek", "b%1"),
              "「a%2.sek」の保存が途中で止まったときの古い内容の控え「b%1」が残っています。"
              "控えを開きますか（いいえ: 「a%2.sek」を開きます）");
    EXPECT_EQ(ProgramTitle("/home/u/%1.sek"), "プログラム（%1.sek）");
}

TEST(ScreenTextsTest, RowNumbersAreSixWide)
{
    EXPECT_EQ(RowNumberText(1), "     1");
    EXPECT_EQ(RowNumberText(255), "   255");
    EXPECT_EQ(RowNumberText(1234567), "1234567");
}
