#include "cli/GradingRecords.h"

namespace sekiran {

namespace {

// Every text field of a record (FILE, NAME, WHAT, the reader's message) is
// written through here, so that no two different texts look alike.
std::string TextField(const TerminalText& terminal, std::string_view text)
{
    return terminal.FromText(text);
}

}  // namespace

void RecordsWriter::Add(const FileOutcome& file)
{
    if (!print_) {
        total_ += file.Total;
        passed_ += file.Passed();
        return;
    }
    const std::string name = TextField(terminal_, file.File);
    total_ += file.Total;
    if (file.Error) {
        out_ << "file\t" << name << "\terror\t" << TextField(terminal_, *file.Error) << '\n';
    } else {
        for (const CaseOutcome& c : file.Cases) {
            out_ << "case\t" << name << '\t' << TextField(terminal_, c.Name);
            if (c.Passed)
                out_ << "\tpass\n";
            else
                out_ << "\tfail\t" << TextField(terminal_, c.What) << '\n';
        }
        passed_ += file.Passed();
        out_ << "file\t" << name << '\t' << file.Passed() << '\t' << file.Total << '\n';
    }
    // Seen at once by whoever follows the grading.
    Flush();
}

void RecordsWriter::Finish()
{
    if (!print_)
        return;
    out_ << "total\t" << passed_ << '\t' << total_ << '\n';
    Flush();
}

void RecordsWriter::Flush()
{
    if (!out_.flush())
        throw ReportWriteError(OutputWriteFailed);
}

}  // namespace sekiran
