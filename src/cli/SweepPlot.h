#pragma once

#include <string>
#include <vector>

#include "cli/Sweep.h"

namespace sekiran {

// A plain SVG document: the step count of every run that ended (`runs` in
// the sweep's order) against the stones of the first varied hole, one line per count of the second, axes
// with numbers, and `caption` above. The same points give the same bytes.
std::string SweepPlot(const std::vector<SweepRun>& runs, const std::vector<VaryRange>& vary,
                      const std::string& caption);

}  // namespace sekiran
