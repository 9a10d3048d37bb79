#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "machine/NumberFormat.h"

using namespace sekiran;

TEST(FormatNumber, RightAlignsInTheWidthAndKeepsALongerTextWhole)
{
    struct Case {
        std::int64_t value;
        int width;
        std::string text;
    } cases[] = {
        {0, 10, "         0"},
        {4294967295, 10, "4294967295"},
        {-5, 4, "  -5"},
        {123456, 3, "123456"},
        {7, 0, "7"},
        {std::numeric_limits<std::int64_t>::min(), 1, "-9223372036854775808"},
        {std::numeric_limits<std::int64_t>::max(), 25, "      9223372036854775807"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.width), c.text) << c.value << " in " << c.width;
}

// A width beyond any number's length pads in full; it once ran past a fixed buffer.
TEST(FormatNumber, WidthsLongerThanAnyNumberPadInFull)
{
    EXPECT_EQ(FormatNumber(7, 40), std::string(39, ' ') + "7");
    EXPECT_EQ(FormatNumber(-1, 1000), std::string(998, ' ') + "-1");
}
