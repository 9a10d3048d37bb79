#pragma once

#include <array>
#include <cstdint>

#include "machine/HoleMemory.h"

namespace sekiran {

// What the machine counts while a profile is attached: how often each line
// was executed, and the most stones each hole held.
struct LineProfile {
    // 64 bits: a comment line passes without a step, so it can run more often
    // than the 32-bit step count can say.
    std::array<std::uint64_t, 256> Runs{};
    std::array<std::uint32_t, HoleMemory::HoleCount + 1> Peak{};

    // Starts from the stones the holes hold now.
    explicit LineProfile(const HoleMemory& memory)
    {
        for (int hole = 1; hole <= HoleMemory::HoleCount; ++hole)
            Peak[hole] = memory.Count(hole);
    }
    void Held(int hole, std::uint32_t count)
    {
        if (count > Peak[hole])
            Peak[hole] = count;
    }
};

}  // namespace sekiran
