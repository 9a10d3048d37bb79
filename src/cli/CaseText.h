#pragma once

#include <span>
#include <string>
#include <vector>

#include "cli/CasesFile.h"
#include "cli/RunSettings.h"

namespace sekiran {

struct CaseOutcome;

// Stones as a case line writes them: "1=3 2=4"; "(none)" for no stones.
std::string StonesText(std::span<const HoleCount> counts);

// What a case expects, as its line writes it after "->": "3=12 steps<=200";
// the `ended` a case expects when it names no result is left out.
std::string ExpectationsText(std::span<const Expectation> expect);

// The case line that reads back as `c`: "NAME: 1=3 2=4 -> 3=12 points=2
// visibility=hidden", with the settings that differ from the defaults.
std::string CaseLineText(const CaseView& c);

// What a student is shown of a case: the stones it starts from, what it
// expects and the holes the program left with stones, then for a failed case
// each unmet expectation ("steps: got 250, want <=200").
std::vector<std::string> CaseDetailLines(const CaseView& c, const CaseOutcome& outcome);

}  // namespace sekiran
