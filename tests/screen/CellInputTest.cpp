#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/CellInput.h"

using namespace sekiran;

namespace {

// What the cell keeps of `characters` (each as its CP932 bytes, "" for one CP932 lacks), joined.
std::string Kept(Field field, std::size_t room, const std::vector<std::string>& characters)
{
    CellInput input(field, room);
    std::string kept;
    for (const std::string& c : characters) {
        const CellInput::Take take = input.Next(c);
        if (take == CellInput::Take::Stop)
            break;
        if (take == CellInput::Take::Keep)
            kept += c;
    }
    return kept;
}

struct Case {
    const char* Name;
    Field CellField;
    std::size_t Room;
    std::vector<std::string> Characters;
    std::string Kept;
};

}  // namespace

TEST(CellInputTest, KeepsWhatTheFileCanHoldInTheRoomItHas)
{
    const std::string full1 = "\x82\x50", full2 = "\x82\x51";  // １ ２
    const Case cases[] = {
        {"full-width digits", Field::Operand, 254, {full1, full2}, full1 + full2},
        {"characters CP932 lacks are left out", Field::Comment, 254, {"c", "a", "f", "", " ", ""}, "caf "},
        {"the first line only", Field::Comment, 254, {"a", "\r", "b"}, "a"},
        {"an LF ends it too", Field::Operation, 254, {"I", "\n", "D"}, "I"},
        {"the end mark is left out", Field::Comment, 254, {"a", "\x1A", "b"}, "ab"},
        {"a TAB in the operand is left out", Field::Operand, 254, {"1", "\t", "2"}, "12"},
        {"a TAB in the comment is kept", Field::Comment, 254, {"1", "\t", "2"}, "1\t2"},
        {"other control characters are kept",
         Field::Operation,
         254,
         {"\x01", "\x1B", std::string(1, '\0')},
         std::string("\x01\x1B\0", 3)},
        {"no half of a double-byte character", Field::Operand, 3, {"a", full1, full2}, "a" + full1},
        {"nothing after the first that does not fit", Field::Operand, 2, {full1, "a", "b"}, full1},
        {"no room", Field::Comment, 0, {"a"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kept(c.CellField, c.Room, c.Characters), c.Kept) << c.Name;
}

TEST(CellInputTest, AThreeHundredByteFieldIsCutToItsRoom)
{
    const std::vector<std::string> text(300, "a");
    EXPECT_EQ(Kept(Field::Operation, 254, text), std::string(254, 'a'));
    EXPECT_EQ(Kept(Field::Comment, 100, text), std::string(100, 'a'));
}
