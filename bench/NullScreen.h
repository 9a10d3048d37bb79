#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "run/RunScreen.h"

namespace sekiran::bench {

// A screen that shows nothing, for the core's run with the display off; the
// yield keeps the compiler from moving memory work across it.
struct NullScreen : RunScreen {
    void ShowConsoleState(ConsoleState) override {}
    void ShowOperandMessage() override {}
    void ShowProgressNow() override {}
    void Yield() override { benchmark::ClobberMemory(); }
};

}  // namespace sekiran::bench
