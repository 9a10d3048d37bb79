#include "machine/ProgramLine.h"

#include "machine/ToInt.h"

namespace sekiran {

std::string& ProgramLine::Text(Field field)
{
    switch (field) {
    case Field::Operation: return Operation;
    case Field::Operand: return Operand;
    case Field::Comment: break;
    }
    return Comment;
}

const std::string& ProgramLine::Text(Field field) const
{
    return const_cast<ProgramLine*>(this)->Text(field);
}

DecodedLine Decode(const ProgramLine& line)
{
    DecodedLine d;
    if (line.Operation.empty())
        return d;
    char first = line.Operation[0];
    if (first >= 'a' && first <= 'z')
        first = static_cast<char>(first - 'a' + 'A');
    switch (first) {
    case '/':
        d.Kind = LineKind::Comment;
        return d;
    case 'I':
    case 'D': {
        d.Kind = first == 'I' ? LineKind::Increment : LineKind::Decrement;
        d.Value = ToInt(line.Operand, 0);
        d.OperandValid = d.Value >= 1 && d.Value <= 255;
        return d;
    }
    case 'J':
        d.Kind = LineKind::Jump;
        if (!line.Operand.empty() && line.Operand[0] == '.') {
            // Only the eight characters after the dot count; an unreadable
            // offset defaults to -256, which lands below line 1 from anywhere.
            d.Relative = true;
            d.Value = ToInt(std::string_view(line.Operand).substr(1, 8), -256);
            d.OperandValid = true;
        } else {
            d.Value = ToInt(line.Operand, 0);
            d.OperandValid = d.Value >= 1 && d.Value <= 255;
        }
        return d;
    default:
        return d;  // an unrecognised operation ends the program like an empty one
    }
}

Instruction Compile(const DecodedLine& line, int lineNumber)
{
    switch (line.Kind) {
    case LineKind::End: return {};
    case LineKind::Comment: return {Op::Comment, 0};
    case LineKind::Increment:
    case LineKind::Decrement:
        if (!line.OperandValid)
            return {Op::InvalidOperand, 0};
        return {line.Kind == LineKind::Increment ? Op::Increment : Op::Decrement,
                static_cast<std::uint8_t>(line.Value)};
    case LineKind::Jump: break;
    }
    const std::int64_t target = line.Relative ? std::int64_t{lineNumber} + line.Value : std::int64_t{line.Value};
    if (target < 1 || target > 255)
        return {Op::InvalidOperand, 0};
    return {Op::Jump, static_cast<std::uint8_t>(target)};
}

}  // namespace sekiran
