#include "cli/FileMessage.h"

#include <cerrno>
#include <iostream>

#include "files/FileError.h"
#include "files/ProgramFile.h"
#include "text/TerminalText.h"

namespace sekiran {

std::string ErrorText(const SekiranError& error)
{
    if (dynamic_cast<const TooManyLinesError*>(&error))
        return std::string(error.what()) + ": ファイルの行が多すぎます (プログラムは " +
               std::to_string(ProgramTable::LineCount) + " 行まで)";
    if (dynamic_cast<const LongFieldError*>(&error))
        return std::string(error.what()) + ": 命令かオペランドの欄が長すぎます (" + std::to_string(LongestField) +
               " バイトまで)";
    const auto* fileError = dynamic_cast<const FileError*>(&error);
    if (fileError && fileError->Cause() == EISDIR)
        return "フォルダーです";
    if (!fileError || fileError->ErrorNumber() == 0)
        return error.what();
    return std::string(error.what()) + ": " + SystemReason(*fileError);
}

std::string AboutFile(std::string_view path, std::string_view message)
{
    return Printable(path) + ": " + std::string(message);
}

bool WarnWithoutCopy(const std::string& path)
{
    const std::string warning =
        "sekiran-run: " + AboutFile(path, "読み出せないため、古い内容の控えを残さずに上書きします");
    try {
        std::cerr << TerminalText(TerminalText::LocaleCodeset()).FromMessage(warning) << '\n';
    } catch (const ConverterError&) {
        std::cerr << warning << '\n';
    }
    return true;
}

std::optional<ExitCode> LoadOrReport(ProgramTable& program, const std::string& path, const TerminalText& terminal,
                                     std::ostream& err)
{
    try {
        LoadProgram(program, path);
    } catch (const SekiranError& error) {
        err << "sekiran-run: " << terminal.FromMessage(AboutFile(path, ErrorText(error))) << '\n';
        return ExitCode::FileError;
    }
    return std::nullopt;
}

}  // namespace sekiran
