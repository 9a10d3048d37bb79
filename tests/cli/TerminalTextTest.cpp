#include <gtest/gtest.h>

#include <stdexcept>

#include "cli/TerminalText.h"

using namespace sekiran;

// "～①" in CP932: glibc's SHIFT_JIS would reject both.
constexpr const char* WaveAndCircledOne = "\x81\x60\x87\x40";

TEST(TerminalTextTest, ProgramTextsAreConvertedFromCp932)
{
    const TerminalText utf8("UTF-8");
    EXPECT_EQ(utf8.FromProgram(std::string("I") + WaveAndCircledOne), "I～①");
    EXPECT_EQ(utf8.FromProgram("\xb1"), "ｱ");  // half-width katakana, one byte
    EXPECT_EQ(utf8.FromProgram(""), "");

    const TerminalText eucJp("EUC-JP");
    EXPECT_EQ(eucJp.FromProgram("\x8c\x8a"), "\xb7\xea");  // 穴
    EXPECT_EQ(eucJp.FromMessage("穴"), "\xb7\xea");
}

TEST(TerminalTextTest, WhatCannotBeShownBecomesOneQuestionMarkPerCharacter)
{
    const TerminalText latin1("ISO-8859-1");
    EXPECT_EQ(latin1.FromProgram("D\x8c\x8a" "5"), "D?5");
    EXPECT_EQ(latin1.FromMessage("不適切なオペランド"), "?????????");

    const TerminalText utf8("UTF-8");
    // A lead byte cut off at the end, one before a byte that cannot follow it,
    // and a pair from a row that CP932 leaves empty.
    EXPECT_EQ(utf8.FromProgram("I\x81"), "I?");
    EXPECT_EQ(utf8.FromProgram("\x81 x"), "? x");
    EXPECT_EQ(utf8.FromProgram("\x85\x40z"), "?z");
    EXPECT_EQ(utf8.FromMessage("a\xe3\x81"), "a?");
    EXPECT_EQ(utf8.FromMessage("\xe3-x"), "?-x");
}

TEST(TerminalTextTest, TheCLocaleIsTakenAsUtf8)
{
    const TerminalText plain("ANSI_X3.4-1968");
    EXPECT_EQ(plain.Codeset(), "UTF-8");
    EXPECT_EQ(plain.FromProgram("\x8c\x8a"), "穴");
    EXPECT_THROW(TerminalText("NO-SUCH-CODESET"), std::runtime_error);
}
