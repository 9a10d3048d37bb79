#include "screen/ConsoleText.h"

#include "machine/CheckedArithmetic.h"
#include "machine/NumberFormat.h"
#include "machine/ToInt.h"
#include "run/RunControl.h"

namespace sekiran {

namespace {
constexpr int ConsoleWidth = 9;
}  // namespace

std::string ConsoleNumber(std::uint32_t value)
{
    return FormatNumber(value, ConsoleWidth);
}

std::uint32_t StepsEachFromText(std::string_view text)
{
    return RunControl::StepsEachRun(CheckedCount(ToInt(text, static_cast<std::int32_t>(RunControl::DefaultStepsEach))));
}

}  // namespace sekiran
