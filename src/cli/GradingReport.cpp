#include "cli/GradingReport.h"

namespace sekiran {

namespace {

// Every text field of a record (FILE, NAME, WHAT, the reader's message) is
// written through here: control characters escaped, in the terminal's encoding.
std::string TextField(const TerminalText& terminal, const std::string& utf8)
{
    return terminal.FromMessage(EscapeControls(utf8));
}

}  // namespace

bool WriteGradingRecords(std::ostream& out, const TerminalText& terminal,
                         const std::vector<FileOutcome>& outcomes)
{
    std::size_t passed = 0;
    std::size_t total = 0;
    for (const FileOutcome& file : outcomes) {
        const std::string name = TextField(terminal, file.File);
        total += file.Total;
        if (file.Error) {
            out << "file\t" << name << "\terror\t" << TextField(terminal, *file.Error) << '\n';
            continue;
        }
        for (const CaseOutcome& c : file.Cases) {
            out << "case\t" << name << '\t' << TextField(terminal, c.Name);
            if (c.Passed)
                out << "\tpass\n";
            else
                out << "\tfail\t" << TextField(terminal, c.What) << '\n';
        }
        passed += file.Passed();
        out << "file\t" << name << '\t' << file.Passed() << '\t' << file.Total << '\n';
    }
    out << "total\t" << passed << '\t' << total << '\n';
    return passed == total;
}

}  // namespace sekiran
