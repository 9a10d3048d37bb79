#pragma once

#include <cstddef>
#include <string_view>

#include "machine/ProgramLine.h"

namespace sekiran {

// What a text typed or pasted into a program cell may put there, character by
// character as CP932 bytes: its first line only, as one-line fields take it,
// none of the characters the cell's file cannot hold (a CR, LF or 0x1A, a TAB
// outside the comment, a character CP932 lacks, which the file would keep as
// '?'), and no more whole characters than take up `room` bytes.
class CellInput {
public:
    enum class Take {
        Keep,
        LeaveOut,
        // The rest of the text stays out too.
        Stop,
    };

    CellInput(Field field, std::size_t room) : field_(field), room_(room) {}

    // The next character as its CP932 bytes; empty for one that CP932 lacks.
    Take Next(std::string_view bytes);

private:
    Field field_;
    std::size_t room_;
    std::size_t bytes_ = 0;
    bool stopped_ = false;
};

}  // namespace sekiran
