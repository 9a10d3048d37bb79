#include "machine/ProgramTable.h"

#include <utility>

#include "machine/Errors.h"

namespace sekiran {

ProgramTable::ProgramTable()
{
    // Line 0 is never compiled from a text: it stays End, so a run that reaches it ends without a message.
    Compile(1, LineCount);
}

void ProgramTable::Compile(int firstLine, int lastLine)
{
    for (int i = firstLine; i <= lastLine; ++i)
        code_[i] = sekiran::Compile(lines_[i], i);
}

void ProgramTable::CheckEditable(int line) const
{
    if (line < 1 || line > LineCount)
        throw RangeError();
}

void ProgramTable::SetText(int line, Field field, std::string text)
{
    CheckEditable(line);
    std::string& target = lines_[line].Text(field);
    if (target == text)
        return;
    target = std::move(text);
    Compile(line, line);
}

void ProgramTable::SetLine(int line, ProgramLine text)
{
    CheckEditable(line);
    if (lines_[line] == text)
        return;
    lines_[line] = std::move(text);
    Compile(line, line);
}

void ProgramTable::ClearProgram()
{
    for (int i = 1; i <= LineCount; ++i)
        lines_[i] = ProgramLine();
    Compile(1, LineCount);
}

void ProgramTable::InsertLine(int line)
{
    CheckEditable(line);
    for (int i = LineCount - 1; i >= line; --i)
        lines_[i + 1] = std::move(lines_[i]);
    lines_[line] = ProgramLine();
    Compile(line, LineCount);
}

void ProgramTable::DeleteLine(int line)
{
    CheckEditable(line);
    for (int i = line; i < LineCount; ++i)
        lines_[i] = std::move(lines_[i + 1]);
    lines_[LineCount] = ProgramLine();
    Compile(line, LineCount);
}

}  // namespace sekiran
