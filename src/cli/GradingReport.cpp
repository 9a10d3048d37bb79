#include "cli/GradingReport.h"

namespace sekiran {

bool WriteGradingRecords(std::ostream& out, const TerminalText& terminal,
                         const std::vector<FileOutcome>& outcomes)
{
    std::size_t passed = 0;
    std::size_t total = 0;
    for (const FileOutcome& file : outcomes) {
        const std::string name = terminal.FromMessage(file.File);
        total += file.Total;
        if (file.Error) {
            out << "file\t" << name << "\terror\t" << terminal.FromMessage(*file.Error) << '\n';
            continue;
        }
        for (const CaseOutcome& c : file.Cases) {
            out << "case\t" << name << '\t' << terminal.FromMessage(c.Name);
            if (c.Passed)
                out << "\tpass\n";
            else
                out << "\tfail\t" << terminal.FromMessage(c.What) << '\n';
        }
        passed += file.Passed();
        out << "file\t" << name << '\t' << file.Passed() << '\t' << file.Total << '\n';
    }
    out << "total\t" << passed << '\t' << total << '\n';
    return passed == total;
}

}  // namespace sekiran
