#pragma once

#include <cstdint>

namespace sekiran {

// The machine's limits, for every part that checks, offers or explains them.
struct MachineLimits {
    // Program lines are 1..LastLine; line 0 is the header row.
    static constexpr int LastLine = 255;
    // Holes are 1..LastHole.
    static constexpr int LastHole = 255;
    // The execution line is an 8-bit counter: a jump or step past this is a range error.
    static constexpr int LineNumberMax = 255;
    // The yield interval where none is given.
    static constexpr std::uint32_t DefaultStepsEach = 1000;
    // The step limit of a run that must end although none was given: a case, a sweep's point.
    static constexpr std::uint32_t DefaultMaxSteps = 100000000;
};

}  // namespace sekiran
