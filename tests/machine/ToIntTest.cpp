#include <gtest/gtest.h>

#include <string>

#include "machine/ToInt.h"

using sekiran::ToInt;

namespace {

struct Case {
    const char* text;
    std::int32_t expected;  // with the fallback -99
};

constexpr std::int32_t Fallback = -99;

const Case Cases[] = {
    // decimal
    {"0", 0},
    {"7", 7},
    {"012", 12},
    {"-0", 0},
    {"+5", 5},
    {"-3", -3},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"2147483648", Fallback},
    {"-2147483649", Fallback},
    {"+2147483648", Fallback},
    {"99999999999999999999", Fallback},
    {"0000000000000000000012", 12},
    // leading blanks only, and only 0x20
    {" 12", 12},
    {"   -4", -4},
    {"\t12", Fallback},
    {"12 ", Fallback},
    {" 12 ", Fallback},
    // malformed
    {"", Fallback},
    {"   ", Fallback},
    {"-", Fallback},
    {"+", Fallback},
    {"- 1", Fallback},
    {"1-", Fallback},
    {"abc", Fallback},
    {"1a", Fallback},
    {"--1", Fallback},
    {"+-1", Fallback},
    {"\x82\x50", Fallback} /* full-width digit one */,
    // hexadecimal
    {"$1F", 31},
    {"x1f", 31},
    {"X1F", 31},
    {"0x1f", 31},
    {"0XfF", 255},
    {"$FF", 255},
    {" $10", 16},
    {"$FFFFFFFF", -1},
    {"$80000000", INT32_MIN},
    {"$7FFFFFFF", INT32_MAX},
    {"$00000000FF", 255} /* leading zeros are not significant */,
    {"$100000000", Fallback} /* a ninth significant digit */,
    {"$", Fallback},
    {"x", Fallback},
    {"0x", Fallback},
    {"-$1", Fallback},
    {"-0x1", Fallback},
    {"$ 1", Fallback},
    {"$1G", Fallback},
    {"$1 ", Fallback},
    {"0x0x1", Fallback},
    {"00x1", Fallback},
    {"$-1", Fallback},
};

}  // namespace

TEST(ToInt, FollowsTheDecimalAndHexadecimalForms)
{
    for (const Case& c : Cases)
        EXPECT_EQ(ToInt(c.text, Fallback), c.expected) << "text '" << c.text << "'";
}

TEST(ToInt, StopsAtNothingButTheEndOfTheText)
{
    // An embedded NUL is a character like any other, not an end.
    EXPECT_EQ(ToInt(std::string("12\0", 3), Fallback), Fallback);
    EXPECT_EQ(ToInt(std::string(100000, '0') + "1", Fallback), 1);
    EXPECT_EQ(ToInt(std::string(100000, ' '), Fallback), Fallback);
}
