/*
 * Tests saving a program table to a text file and loading it back, along with the LineReader and
 * CutField the loading relies on. Saving writes each row up to the last one in use as operation,
 * TAB, operand, a further TAB and the comment when there is one, and CR LF. Loading stops at 0x1A,
 * splits lines at CR, skipping one LF after it, when the file holds a CR before any 0x1A, else at
 * LF, and cuts each line into fields, keeping only 255 bytes after the operation. A field too
 * long, or a 256th line, throws the overflow error while rows already stored stay.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/ErrorText.h"
#include "support/FileBytes.h"
#include "support/ForkedChild.h"
#include "support/ProgramLinePrinter.h"
#include "support/TempFolder.h"
#include "files/LineReader.h"
#include "files/ProgramFile.h"
#include "machine/Errors.h"

using namespace sekiran;
using namespace sekiran::test;

namespace {

struct ProgramFileTest : ::testing::Test {
    TempFolder folder;
    // Each test in the fixture saves to and loads from this one file in a fresh temporary folder.
    std::string path = folder.Path("a.sek");

    // The lines from 1 on, up to the last one in use.
    static std::vector<ProgramLine> Lines(const ProgramTable& program)
    {
        // Walks back from the last row past empty ones, so trailing empties are left out of
        // comparisons while empty rows in the middle stay.
        int last = ProgramTable::LineCount;
        while (last > 0 && program.Line(last).Empty())
            --last;
        std::vector<ProgramLine> lines;
        for (int r = 1; r <= last; ++r)
            lines.push_back(program.Line(r));
        return lines;
    }

    std::string Saved(const ProgramTable& program)
    {
        // Returns exactly the bytes SaveProgram wrote, for comparing with the expected file.
        SaveProgram(program, path);
        return ReadBytes(path);
    }
};

struct WriteCase {
    const char* what;
    std::vector<std::pair<int, ProgramLine>> lines;
    std::string bytes;
};

// Each case sets the listed rows and expects these bytes: one TAB always follows the operation, a
// second only before a comment, and nothing is written after the last row in use.
const WriteCase WriteCases[] = {
    {"an empty table writes nothing", {}, ""},
    {"operation and operand", {{1, {"I", "3", ""}}}, "I\t3\r\n"},
    {"operation alone keeps its TAB", {{1, {"/", "", ""}}}, "/\t\r\n"},
    {"operand alone", {{1, {"", "3", ""}}}, "\t3\r\n"},
    {"comment alone", {{1, {"", "", "loop"}}}, "\t\tloop\r\n"},
    {"all three", {{1, {"J", ".-2", "back"}}}, "J\t.-2\tback\r\n"},
    {"Shift-JIS bytes as they are", {{1, {"/", "", "\x83\x8b\x81\x5b\x83\x76"}}}, "/\t\t\x83\x8b\x81\x5b\x83\x76\r\n"},
    {"empty lines before the last line in use are written, the ones after it not",
     {{1, {"I", "1", ""}}, {2, {"D", "1", ""}}, {5, {"J", "1", ""}}},
     "I\t1\r\nD\t1\r\n\t\r\n\t\r\nJ\t1\r\n"},
};

// The table is filled with Marker first: the lines after those read keep it.
const ProgramLine Marker{"~", "~", "~"};

struct ReadCase {
    const char* what;
    std::string bytes;
    std::vector<ProgramLine> lines;
    // Set when the load must throw the overflow error; rows stored before the throw still match
    // the expected lines.
    bool overflow = false;
};

// One row of the table to a case, kept as written.
// clang-format off
const ReadCase ReadCases[] = {
    {"an empty file", "", {}},
    {"blanks separate", "D 5 skip if any\r\n", {{"D", "5", "skip if any"}}},
    {"an operation alone", "I\r\n", {{"I", "", ""}}},
    {"a TAB separates exactly one field", "I\t\t3\r\n", {{"I", "", "3"}}},
    {"blank then TAB do not merge", "I \t3", {{"I", "", "3"}}},
    {"TAB then blank do not merge", "I\t 3", {{"I", "", "3"}}},
    {"blanks up to position 8 are swallowed", "ABCDEF  X", {{"ABCDEF", "X", ""}}},
    {"a blank at position 9 stays", "ABCDEFG  X", {{"ABCDEFG", "", "X"}}},
    {"blanks at positions 10 and 11 stay", "INCREMENT  3", {{"INCREMENT", "", "3"}}},
    {"the comment keeps blanks and TABs", "I\t3\t a\tb ", {{"I", "3", " a\tb "}}},
    {"the full-width blank is an ordinary character", "I\x81\x40" "3", {{"I\x81\x40" "3", "", ""}}},
    {"CR alone ends a line", "A\rB\r\n", {{"A", "", ""}, {"B", "", ""}}},
    {"a last line without CR", "I\t1\r\nJ\t1", {{"I", "1", ""}, {"J", "1", ""}}},
    {"LF in a file with a CR is an ordinary byte", "I\t1\nJ\t1\r\n", {{"I", "1\nJ", "1"}}},
    {"a CR at the end makes every LF before it a byte", "A\nB\r", {{"A\nB", "", ""}}},
    {"a CR anywhere keeps LFs after it bytes", "A\nB\rC\nD\n", {{"A\nB", "", ""}, {"C\nD\n", "", ""}}},
    {"without CR, LF ends each line", "I\t1\nJ\t1\n", {{"I", "1", ""}, {"J", "1", ""}}},
    {"without CR, a further LF adds an empty line", "A\n\n", {{"A", "", ""}, {}}},
    {"without CR, an empty line in the middle", "A\n\nB", {{"A", "", ""}, {}, {"B", "", ""}}},
    {"without CR, a lone LF is one empty line", "\n", {{}}},
    {"a CR after 0x1A does not count", "A\nB\x1a\r\nC\n", {{"A", "", ""}, {"B", "", ""}}},
    {"0x1A right after an LF", "A\n\x1a" "B\n", {{"A", "", ""}}},
    {"without CR, the rest is cut to 255 bytes", "I\t3\t" + std::string(300, 'c') + "\nJ\t1\n",
     {{"I", "3", std::string(253, 'c')}, {"J", "1", ""}}},
    {"only one LF after CR is skipped", "A\r\n\nB\r\n", {{"A", "", ""}, {"\nB", "", ""}}},
    {"an empty text line in the middle", "A\r\n\r\nB\r\n", {{"A", "", ""}, {}, {"B", "", ""}}},
    {"a further line end adds an empty line", "A\r\n\r\n", {{"A", "", ""}, {}}},
    {"0x1A inside the third line", "A\r\nB\r\nC\x1a" "D\r\nE\r\n",
     {{"A", "", ""}, {"B", "", ""}, {"C", "", ""}}},
    {"0x1A at the start of the third line", "A\r\nB\r\n\x1a" "C\r\n", {{"A", "", ""}, {"B", "", ""}}},
    {"0x1A right after a CR", "A\r\x1a\nB", {{"A", "", ""}}},
    {"the rest is cut to 255 bytes", "I\t3\t" + std::string(300, 'c'), {{"I", "3", std::string(253, 'c')}}},
    {"an operation of 254 bytes", std::string(254, 'A') + "\t1", {{std::string(254, 'A'), "1", ""}}},
    {"a rest of 255 bytes after the longest operation", std::string(254, 'A') + "\t1\t" + std::string(300, 'c'),
     {{std::string(254, 'A'), "1", std::string(253, 'c')}}},
    {"an operand of 254 bytes, the comment cut off", "J\t" + std::string(254, '1') + "\tx",
     {{"J", std::string(254, '1'), ""}}},
    {"an operation of 255 bytes overflows", "I\t1\r\n" + std::string(255, 'A') + "\t1\r\nJ\t1",
     {{"I", "1", ""}}, true},
    {"an operand of 255 bytes overflows after its operation is stored",
     "I\t1\r\nJ\t" + std::string(255, '1') + "\tx\r\nJ\t1", {{"I", "1", ""}, {"J", "~", "~"}}, true},
};
// clang-format on

std::string Repeated(const std::string& line, int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += line;
    return bytes;
}

}  // namespace

TEST_F(ProgramFileTest, WritesEachLineAsItsBytes)
{
    // A fresh table per case keeps rows of an earlier case out of the bytes.
    for (const WriteCase& c : WriteCases) {
        ProgramTable program;
        for (const auto& [r, line] : c.lines)
            program.SetLine(r, line);
        EXPECT_EQ(Saved(program), c.bytes) << c.what;
    }
}

TEST_F(ProgramFileTest, WritesAllLinesInUseUpToLine255)
{
    ProgramTable program;
    program.SetLine(255, {"I", "1", ""});
    // A single row 255 forces rows 1 to 254 out as empty lines, a TAB and CR LF each.
    EXPECT_EQ(Saved(program), Repeated("\t\r\n", 254) + "I\t1\r\n");
    for (int r = 1; r <= 255; ++r)
        program.SetLine(r, {"I", std::to_string(r), ""});
    std::string bytes;
    for (int r = 1; r <= 255; ++r)
        bytes += "I\t" + std::to_string(r) + "\r\n";
    EXPECT_EQ(Saved(program), bytes);
}

TEST_F(ProgramFileTest, ReadsLinesAndFieldsByTheRules)
{
    for (const ReadCase& c : ReadCases) {
        WriteBytes(path, c.bytes);
        ProgramTable program;
        // Filling every row with Marker first shows which rows the load set, and that rows past
        // the last line read are left as they were, not cleared.
        for (int r = 1; r <= ProgramTable::LineCount; ++r)
            program.SetLine(r, Marker);
        std::string error = ErrorOf([&] { LoadProgram(program, path); });
        // ErrorOf gives no error when nothing is thrown, else the thrown text, here the overflow
        // message.
        EXPECT_EQ(error, c.overflow ? "整数のオーバーフロー" : "no error") << c.what;
        std::vector<ProgramLine> lines(c.lines);
        // One Marker after the expected lines checks that the load stopped there.
        lines.push_back(Marker);
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(program.Line(static_cast<int>(i) + 1), lines[i]) << c.what << ", line " << i + 1;
    }
}

TEST_F(ProgramFileTest, ReadsAt255LinesAndOverflowsAtAFurtherLine)
{
    // Both line ends are tried, since LF-only files split by a different rule than files holding a
    // CR.
    for (const std::string lineEnd : {"\r\n", "\n"}) {
        std::string full = Repeated("I\t1" + lineEnd, 255);
        // After 255 full lines, 0x1A ends the file so the bytes after it are ignored, while one
        // more line end or one more line needs a 256th row and overflows.
        for (const auto& [tail, overflow] : std::vector<std::pair<std::string, bool>>{{"", false},
                                                                                      {"\x1a"
                                                                                       "more",
                                                                                       false},
                                                                                      {lineEnd, true},
                                                                                      {"J", true}}) {
            WriteBytes(path, full + tail);
            ProgramTable program;
            program.SetLine(1, {"old", "", ""});
            std::string error = ErrorOf([&] { LoadProgram(program, path); });
            EXPECT_EQ(error, overflow ? "整数のオーバーフロー" : "no error") << "tail '" << tail << "'";
            // Overflow or not, all 255 lines read are stored, replacing the old row 1.
            for (int r = 1; r <= 255; ++r)
                ASSERT_EQ(program.Line(r), (ProgramLine{"I", "1", ""})) << r;
        }
    }
}

TEST_F(ProgramFileTest, ACrAfterManyLfLinesMakesThemOneLine)
{
    // More LF lines than the reader holds while it waits to see a CR.
    const std::string bytes = Repeated("I\t1\n", 300) + "\r\nJ\t2\r\n";
    WriteBytes(path, bytes);
    ProgramTable program;
    EXPECT_EQ(ErrorOf([&] { LoadProgram(program, path); }), "no error");
    const std::string rest = bytes.substr(2, 255);
    EXPECT_EQ(Lines(program), (std::vector<ProgramLine>{{"I", rest.substr(0, 3), rest.substr(4)}, {"J", "2", ""}}));
}

TEST_F(ProgramFileTest, ReadsAHugeFileInBoundedMemory)
{
    // Sparse, so no disk holds the 4.5 GiB of zero bytes, past any 32-bit
    // offset; whether the LFs end the lines is known only at the very end.
    for (const std::string lineEnd : {"\n", "\r\n"}) {
        WriteBytes(path, "I\t1\t");
        // 9 << 29 bytes is 4.5 GiB; extending by truncate leaves a hole that reads as zero bytes
        // inside the first line's comment.
        ASSERT_EQ(truncate(path.c_str(), off_t{9} << 29), 0);
        std::ofstream(path, std::ios::binary | std::ios::app) << lineEnd << "J\t2" << lineEnd;
        // The load runs in a child process; ru_maxrss counts kilobytes, so 32 * 1024 allows 32 MiB
        // of peak growth.
        const std::string outcome = RunInChild([&] {
            rusage before{}, after{};
            getrusage(RUSAGE_SELF, &before);
            ProgramTable program;
            LoadProgram(program, path);
            getrusage(RUSAGE_SELF, &after);
            if (program.Line(2) != ProgramLine{"J", "2", ""} || program.Line(1).Comment != std::string(253, '\0'))
                return std::string("wrong lines");
            return after.ru_maxrss - before.ru_maxrss < 32 * 1024
                       ? std::string("bounded")
                       : std::to_string(after.ru_maxrss - before.ru_maxrss) + " kB more";
        });
        EXPECT_EQ(outcome, "bounded") << (lineEnd == "\n" ? "LF" : "CR LF");
    }
}

TEST(LineReader, ReadsEveryLineOfALongLfFile)
{
    // Past the held lines, and with line ends on every side of a small buffer's edges.
    TempFolder folder;
    const std::string path = folder.Path("long.sek");
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; i < 1000; ++i) {
        // Lengths cycle from 0 to 8 letters plus the index, so line ends fall at every offset
        // against the 7 bytes passed to the reader.
        expected.push_back(std::string(static_cast<std::size_t>(i % 9), 'a') + std::to_string(i));
        bytes += expected.back() + "\n";
    }
    for (const std::string tail : {"", "\x1a"
                                       "x\r\n"}) {
        WriteBytes(path, bytes + tail);
        LineReader reader(path, 7);
        std::vector<std::string> lines;
        while (!reader.AtEnd())
            lines.push_back(reader.ReadLine(SIZE_MAX));
        EXPECT_EQ(lines, expected) << "tail '" << tail << "'";
        // BytesAfterEnd tells whether a 0x1A left bytes unread; the CR behind it does not turn the
        // LFs before it into bytes.
        EXPECT_EQ(reader.BytesAfterEnd(), !tail.empty());
        reader.Close();
    }
    // The same lines with a CR at the end are one line, kept whole.
    WriteBytes(path, bytes + "\r");
    LineReader reader(path, 7);
    ASSERT_FALSE(reader.AtEnd());
    // With a final CR as the only line end, the whole LF text is one line, LFs included.
    EXPECT_EQ(reader.ReadLine(SIZE_MAX), bytes);
    EXPECT_TRUE(reader.AtEnd());
    reader.Close();
}

TEST_F(ProgramFileTest, ReadsLinesLongerThanTheBufferWhole)
{
    // The line ends fall on every side of the buffer's edge, then a line of 1 MB.
    std::vector<std::size_t> lengths;
    // Lengths from two below to one past the buffer size put the line end just before, on and
    // after the buffer's edge.
    for (std::size_t edge = LineReader::BufferSize - 2; edge <= LineReader::BufferSize + 1; ++edge)
        lengths.push_back(edge);
    lengths.push_back(1 << 20);
    for (std::size_t length : lengths) {
        std::string first = "I\t1\t" + std::string(length - 4, 'x');
        for (const std::string lineEnd : {"\r\n", "\r", "\n"}) {
            // The long line comes again after J and ends at 0x1A instead of a line end, so the
            // file's last line is cut there.
            WriteBytes(path, first + lineEnd + "J\t2" + lineEnd + first + "\x1a");
            ProgramTable program;
            LoadProgram(program, path);
            ProgramLine longLine{"I", "1", std::string(253, 'x')};
            EXPECT_EQ(Lines(program), (std::vector<ProgramLine>{longLine, {"J", "2", ""}, longLine}))
                << length << (lineEnd == "\n" ? " LF" : " CR");
        }
    }
}

TEST_F(ProgramFileTest, RoundTripKeepsTheTableAndTheBytes)
{
    ProgramTable program;
    // Non-ASCII bytes and a TAB inside the comment must come back as they were, since the comment
    // is the last field and keeps TABs.
    program.SetLine(1, {"I", "1", "\x93\xfc\x82\xea\x82\xe9 and\tmore"});
    program.SetLine(2, {"d", "$1F", ""});
    program.SetLine(4, {"", "", "after an empty line"});
    program.SetLine(5, {"J", ".-4", ""});
    program.SetLine(255, {"/", "", std::string(200, 'z')});
    std::string bytes = Saved(program);
    ProgramTable loaded;
    LoadProgram(loaded, path);
    for (int r = 1; r <= 255; ++r)
        ASSERT_EQ(loaded.Line(r), program.Line(r)) << r;
    // Saving the loaded table again gives the same bytes, so the load lost nothing the save wrote.
    EXPECT_EQ(Saved(loaded), bytes);
}

TEST_F(ProgramFileTest, RoundTripKeepsOperandTabAndCommentWithin255Bytes)
{
    // Found by fuzzing: past position 8 the blank before a comment stays in
    // it, so the TAB the save writes instead makes the rest one byte longer.
    std::string operand = "ABCDEFGHIJ", comment = " " + std::string(244, 'c');
    WriteBytes(path, "I " + operand + comment);
    ProgramTable program;
    LoadProgram(program, path);
    EXPECT_EQ(program.Line(1), (ProgramLine{"I", operand, comment}));
    ProgramTable loaded;
    EXPECT_EQ(Saved(program), "I\t" + operand + "\t" + comment + "\r\n");
    LoadProgram(loaded, path);
    // The save writes a TAB before that blank, making the rest 10 + 1 + 245 = 256 bytes; cut to
    // 255, the comment keeps 244.
    EXPECT_EQ(loaded.Line(1), (ProgramLine{"I", operand, comment.substr(0, 255 - 1 - operand.size())}));
}

TEST_F(ProgramFileTest, AFieldAsLongAsItsRoomReadsBackWholeAndOneByteMoreDoesNot)
{
    const ProgramLine lines[] = {
        {"", "", ""},
        {"I", "12", ""},
        {"J", "", "c"},
        {"I", "1", std::string(200, 'c')},
        {"D", std::string(100, 'o'), "x"},
    };
    for (const ProgramLine& base : lines) {
        for (Field field : {Field::Operation, Field::Operand, Field::Comment}) {
            for (std::size_t extra : {0, 1}) {
                ProgramLine line = base;
                // FieldRoom gives how long this field may be beside the other two; filling it to
                // that length must read back, one byte more must not.
                line.Text(field) = std::string(FieldRoom(base, field) + extra, 'f');
                ProgramTable program;
                program.SetLine(1, line);
                program.SetLine(2, {"J", "1", ""});
                Saved(program);
                ProgramTable loaded;
                bool whole = false;
                const std::string error = ErrorOf([&] { whole = LoadProgram(loaded, path); });
                // Reading back needs no error, LoadProgram returning true and both rows equal, so
                // an overflow, a cut field or a lost second row all fail it.
                const bool readBack =
                    error == "no error" && whole && loaded.Line(1) == line && loaded.Line(2) == program.Line(2);
                EXPECT_EQ(readBack, extra == 0) << "field " << int(field) << ", " << extra << " byte over, beside "
                                                << ::testing::PrintToString(base);
            }
        }
    }
}

TEST(CutField, SplitsOffOneFieldAndCutsTheRest)
{
    struct Case {
        std::string text, field, rest;
    } cases[] = {
        {"", "", ""},
        {"abc", "abc", ""},
        {"a\tb\tc", "a", "b\tc"},
        {"\t", "", ""},
        {"a ", "a", ""},
        {"a      b", "a", "b"},     // blanks at positions 2..7 swallowed
        {"a       b", "a", "b"},    // ... and at position 8
        {"a        b", "a", " b"},  // the one at position 9 stays
        {"a \t", "a", "\t"},
        {"a\t" + std::string(300, 'r'), "a", std::string(255, 'r')},
        {std::string(254, 'f'), std::string(254, 'f'), ""},
    };
    for (Case& c : cases) {
        // field starts as old to show that CutField replaces it rather than appending.
        std::string text = c.text, field = "old";
        CutField(text, field);
        EXPECT_EQ(field, c.field) << "'" << c.text << "'";
        EXPECT_EQ(text, c.rest) << "'" << c.text << "'";
    }
    std::string text(255, 'f'), field;
    // A field of 255 bytes with nothing after it does not fit, while 254 bytes do.
    EXPECT_THROW(CutField(text, field), OverflowError);
}
