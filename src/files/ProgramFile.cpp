#include "files/ProgramFile.h"

#include "files/LineReader.h"
#include "files/ReplaceFile.h"
#include "machine/Errors.h"

namespace sekiran {

namespace {

// Blanks after a field are swallowed only up to position 8.
constexpr std::size_t LastSwallowedBlank = 8;
// No byte of a line past a field, its separator and the rest can reach the
// table; one byte more is kept, so CutField sees that the rest was cut.
constexpr std::size_t KeptLineBytes = LongestField + 1 + LongestRest + 1;

}  // namespace

bool CutField(std::string& text, std::string& field)
{
    std::size_t end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') {
        if (end == LongestField)
            throw LongFieldError();
        ++end;
    }
    field.assign(text, 0, end);
    std::size_t rest = end;
    if (end < text.size()) {
        if (text[end] == '\t') {
            rest = end + 1;
        } else {
            while (rest < LastSwallowedBlank && rest < text.size() && text[rest] == ' ')
                ++rest;
        }
    }
    const bool whole = text.size() - rest <= LongestRest;
    text = text.substr(rest, LongestRest);
    return whole;
}

std::string ProgramText(const ProgramTable& program)
{
    // Every line up to the last one in use, so no line a jump can reach is lost.
    int last = ProgramTable::LineCount;
    while (last > 0 && program.Line(last).Empty())
        --last;
    std::string content;
    for (int r = 1; r <= last; ++r) {
        const ProgramLine& line = program.Line(r);
        content += line.Operation;
        content += '\t';
        content += line.Operand;
        if (!line.Comment.empty()) {
            content += '\t';
            content += line.Comment;
        }
        content += "\r\n";
    }
    return content;
}

bool SaveProgram(const ProgramTable& program, const std::string& path, const WithoutCopyCheck& mayWriteWithoutCopy)
{
    return ReplaceFile(path, ProgramText(program), mayWriteWithoutCopy);
}

bool LoadProgram(ProgramTable& program, const std::string& path)
{
    LineReader reader(path);
    int line = 0;
    std::string field;
    bool whole = true;
    while (!reader.AtEnd()) {
        // The line counter is 8 bits: a line after line 255 overflows it.
        if (line == ProgramTable::LineCount)
            throw TooManyLinesError();
        ++line;
        std::string text = reader.ReadLine(KeptLineBytes);
        // Each field is stored as soon as it is cut, so an overlong operand keeps its operation.
        whole = CutField(text, field) && whole;
        program.SetText(line, Field::Operation, field);
        whole = CutField(text, field) && whole;
        program.SetText(line, Field::Operand, field);
        program.SetText(line, Field::Comment, std::move(text));
    }
    whole = !reader.BytesAfterEnd() && whole;
    reader.Close();
    return whole;
}

}  // namespace sekiran
