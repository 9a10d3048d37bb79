#pragma once

#include <ostream>

#include "machine/LineProfile.h"

namespace sekiran {

// `count LINE N` for each line that ran, in line order, then `peak HOLE N`
// for each hole that ever held stones.
void WriteProfileRecords(std::ostream& out, const LineProfile& profile);

}  // namespace sekiran
