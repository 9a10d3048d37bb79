#include <gtest/gtest.h>

#include <stdexcept>

#include "text/TerminalText.h"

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
    EXPECT_EQ(latin1.FromProgram("D\x8c\x8a"
                                 "5"),
              "D?5");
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

TEST(TerminalTextTest, ControlCharactersTabBackslashAndBadBytesBecomeVisibleEscapes)
{
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"I\t3", "I\\t3"},
        {"a\r\nb", "a\\r\\nb"},
        {"C:\\work", "C:\\\\work"},
        {"\x1b]0;title\a\x1b[2J", "\\x1B]0;title\\x07\\x1B[2J"},
        {std::string("\0\x1f\x7f", 3), "\\x00\\x1F\\x7F"},
        {"\x1a end", "\\x1A end"},
        {" ~穴\xc2\xa0\xf4\x8f\xbf\xbf", " ~穴\xc2\xa0\xf4\x8f\xbf\xbf"},  // printable ASCII and UTF-8 stay
        // Bytes outside a well-formed sequence, one escape each: a stray
        // continuation, an overlong '/', a surrogate, a code above U+10FFFF,
        // and a lead cut off at the end.
        {"\x83v\x80", "\\x83v\\x80"},
        {"\xc0\xaf", "\\xC0\\xAF"},
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"\xfb\x9f\x88", "\\xFB\\x9F\\x88"},
        {"a\xe3\x81", "a\\xE3\\x81"},
        // The C1 controls (CSI is U+009B) are escaped byte by byte as well.
        {"\xc2\x9b"
         "2J\xc2\x85",
         "\\xC2\\x9B2J\\xC2\\x85"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Printable(c.text), c.shown) << c.text;
}

TEST(TerminalTextTest, TextsTheTerminalCannotShowAreWrittenAsTheirBytes)
{
    // As a field, a character EUC-JP lacks is the escapes of its UTF-8 bytes,
    // so that names differing in it still differ.
    const TerminalText eucJp("EUC-JP");
    EXPECT_EQ(eucJp.FromText("穴\xf0\x9f\x98\x80\xff"), "\xb7\xea\\xF0\\x9F\\x98\\x80\\xFF");
    const TerminalText utf8("UTF-8");
    EXPECT_EQ(utf8.FromText("穴\xf0\x9f\x98\x80\xff\t"), "穴\xf0\x9f\x98\x80\\xFF\\t");
}

TEST(TerminalTextTest, ProgramTextsAreEscapedAsCharactersNotBytes)
{
    const TerminalText utf8("UTF-8");
    // 表 is 0x95 0x5C in CP932: its second byte is not a backslash.
    EXPECT_EQ(utf8.FromProgram("\x95\x5c\\\t\x1b"), "表\\\\\\t\\x1B");
    // A lead byte before a control character stands alone; the control is still escaped.
    EXPECT_EQ(utf8.FromProgram("\x81\n"), "?\\n");
    const TerminalText eucJp("EUC-JP");
    EXPECT_EQ(eucJp.FromProgram("\x8c\x8a\r"), "\xb7\xea\\r");
    // Messages are the program's own texts and keep their line ends.
    EXPECT_EQ(utf8.FromMessage("a\nb"), "a\nb");
}
