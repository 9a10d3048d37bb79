#include "ProgramLinePrinter.h"

#include <gtest/gtest.h>

namespace sekiran {

void PrintTo(const ProgramLine& line, std::ostream* out)
{
    *out << "{" << ::testing::PrintToString(line.Operation) << ", " << ::testing::PrintToString(line.Operand) << ", "
         << ::testing::PrintToString(line.Comment) << "}";
}

}  // namespace sekiran
