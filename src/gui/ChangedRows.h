#pragma once

namespace sekiran {

// How a grid model follows what it shows: at a refresh, every row 1..count
// whose texts differ from the shown ones is taken over (`take`), and each
// run of such rows is reported on its own (`report(first, last)`), so a step
// that changes rows 1 and 200 repaints those two, not the rows between.
template <class Differs, class Take, class Report>
void RefreshChangedRows(int count, Differs differs, Take take, Report report)
{
    int first = 0;
    for (int row = 1; row <= count + 1; ++row) {
        if (row <= count && differs(row)) {
            take(row);
            if (first == 0)
                first = row;
        } else if (first != 0) {
            report(first, row - 1);
            first = 0;
        }
    }
}

}  // namespace sekiran
