#include "machine/Machine.h"

#include "machine/NumberFormat.h"

namespace sekiran {

namespace {
// What the console fields read before the first Prepare.
constexpr const char* DesignText = "1234567890";
}  // namespace

std::string Machine::GyouNoText() const
{
    return gyouNoShown_ ? FormatNumber(gyouNo_, ConsoleWidth) : DesignText;
}

std::string Machine::StepText() const
{
    return stepShown_ ? FormatNumber(step_, ConsoleWidth) : DesignText;
}

}  // namespace sekiran
