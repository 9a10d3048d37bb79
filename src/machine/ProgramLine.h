#pragma once

#include <cstdint>
#include <string>

namespace sekiran {

// Which of a program line's three texts; the numbers are the program grid's columns.
enum class Field : int { Operation = 1, Operand = 2, Comment = 3 };

// One program line. Texts are Shift-JIS (CP932) bytes, never converted here.
struct ProgramLine {
    std::string Operation;
    std::string Operand;
    std::string Comment;

    std::string& Text(Field field);
    const std::string& Text(Field field) const;
    bool Empty() const { return Operation.empty() && Operand.empty() && Comment.empty(); }
    bool operator==(const ProgramLine&) const = default;
};

// What a line's texts mean to the machine, worked out once per change of them.
enum class LineKind : std::uint8_t { End, Comment, Increment, Decrement, Jump };

struct DecodedLine {
    LineKind Kind = LineKind::End;
    bool OperandValid = false;  // I, D: a hole 1..255; J absolute: a line 1..255
    bool Relative = false;      // J ".k"
    std::int32_t Value = 0;     // the hole, the line or the relative offset k
};

DecodedLine Decode(const ProgramLine& line);

// A line as a continuous run's inner loop executes it: the operand already
// checked, and a jump's target worked out from the line's own number.
enum class Op : std::uint8_t { End, Comment, Increment, Decrement, Jump, InvalidOperand };

struct Instruction {
    Op Kind = Op::End;
    std::uint8_t Operand = 0;  // the hole of I and D, the target line of J
};

Instruction Compile(const DecodedLine& line, int lineNumber);

}  // namespace sekiran
