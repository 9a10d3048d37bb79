#pragma once

#include <array>
#include <string>

#include "machine/Limits.h"
#include "machine/ProgramLine.h"

namespace sekiran {

// The program lines 1..LineCount. Line 0 is the program grid's header row, which
// holds no texts here: a step on execution line 0 ends the run.
class ProgramTable {
public:
    static constexpr int LineCount = MachineLimits::LastLine;

    ProgramTable();

    const ProgramLine& Line(int line) const { return lines_.at(line); }
    const std::string& Text(int line, Field field) const { return Line(line).Text(field); }
    // Lines 1..LineCount only. The next step reads the new text.
    void SetText(int line, Field field, std::string text);
    void SetLine(int line, ProgramLine text);

    void ClearProgram();
    void InsertLine(int line);
    void DeleteLine(int line);

    // Lines 0..LineCount as the machine executes them, compiled again at every
    // change of a line's texts or of its number.
    const Instruction* Code() const { return code_.data(); }
    const Instruction& Compiled(int line) const { return code_.at(line); }

private:
    void CheckEditable(int line) const;
    void Compile(int firstLine, int lastLine);

    std::array<ProgramLine, LineCount + 1> lines_;
    std::array<Instruction, LineCount + 1> code_;
};

}  // namespace sekiran
