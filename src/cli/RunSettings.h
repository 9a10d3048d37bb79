#pragma once

#include <cstdint>
#include <optional>

#include "run/RunControl.h"

namespace sekiran {

// Stones put into a hole before a run.
struct HoleCount {
    std::uint8_t Hole = 0;
    std::uint32_t Count = 0;

    bool operator==(const HoleCount&) const = default;
};

// How one run is started and watched, whether the command line or a case asks
// for it. The stones to put in are kept beside it, where their storage suits.
struct RunSettings {
    std::uint32_t StepsEach = RunControl::DefaultStepsEach;
    // None: the run goes on until the program ends or a step fails.
    std::optional<std::uint32_t> MaxSteps;
    std::uint8_t StartLine = 1;
    bool Trace = false;
    // A single run: count each line's runs and each hole's peak.
    bool Profile = false;
};

}  // namespace sekiran
