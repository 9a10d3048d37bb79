#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace sekiran {

// How a batch run finished; the names are those of the `result` record.
enum class RunResult { Ended, Operand, Range, Overflow, MaxSteps };

inline constexpr std::array<std::string_view, 5> RunResultNames = {"ended", "operand", "range", "overflow",
                                                                   "max-steps"};

inline constexpr std::string_view RunResultName(RunResult result)
{
    return RunResultNames[static_cast<std::size_t>(result)];
}

inline std::optional<RunResult> RunResultNamed(std::string_view name)
{
    for (std::size_t i = 0; i < RunResultNames.size(); ++i)
        if (RunResultNames[i] == name)
            return static_cast<RunResult>(i);
    return std::nullopt;
}

}  // namespace sekiran
