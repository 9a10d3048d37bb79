#include "machine/ProgramLine.h"

#include "machine/Limits.h"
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

namespace {

// A hole or a line number, which share their bounds.
static_assert(MachineLimits::LastHole == MachineLimits::LastLine);

Instruction WithOperand(Op kind, std::int64_t operand)
{
    if (operand < 1 || operand > MachineLimits::LastLine)
        return {Op::InvalidOperand, 0};
    return {kind, static_cast<std::uint8_t>(operand)};
}

}  // namespace

Instruction Compile(const ProgramLine& line, int lineNumber)
{
    if (line.Operation.empty())
        return {};
    char first = line.Operation[0];
    if (first >= 'a' && first <= 'z')
        first = static_cast<char>(first - 'a' + 'A');
    switch (first) {
    case '/': return {Op::Comment, 0};
    case 'I': return WithOperand(Op::Increment, ToInt(line.Operand, 0));
    case 'D': return WithOperand(Op::Decrement, ToInt(line.Operand, 0));
    case 'J':
        if (!line.Operand.empty() && line.Operand[0] == '.') {
            // Only the eight characters after the dot count; an unreadable
            // offset defaults to -256, which lands below line 1 from anywhere.
            const std::int32_t offset = ToInt(std::string_view(line.Operand).substr(1, 8), -256);
            return WithOperand(Op::Jump, std::int64_t{lineNumber} + offset);
        }
        return WithOperand(Op::Jump, ToInt(line.Operand, 0));
    default: return {};  // an unrecognised operation ends the program like an empty one
    }
}

}  // namespace sekiran
