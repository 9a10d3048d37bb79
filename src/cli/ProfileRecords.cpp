#include "cli/ProfileRecords.h"

namespace sekiran {

void WriteProfileRecords(std::ostream& out, const LineProfile& profile)
{
    for (std::size_t line = 0; line < profile.Runs.size(); ++line)
        if (profile.Runs[line] != 0)
            out << "count\t" << line << '\t' << profile.Runs[line] << '\n';
    for (int hole = 1; hole <= HoleMemory::HoleCount; ++hole)
        if (profile.Peak[hole] != 0)
            out << "peak\t" << hole << '\t' << profile.Peak[hole] << '\n';
}

}  // namespace sekiran
