#include "cli/FileMessage.h"

#include <locale.h>
#include <string.h>

#include "files/FileError.h"
#include "text/TerminalText.h"

namespace sekiran {

std::string ErrorText(const SekiranError& error)
{
    const auto* fileError = dynamic_cast<const FileError*>(&error);
    if (!fileError || fileError->ErrorNumber() == 0)
        return error.what();
    // The C locale's text is ASCII, whatever the terminal's encoding.
    static const locale_t plain = newlocale(LC_ALL_MASK, "C", locale_t{});
    return std::string(error.what()) + ": " + strerror_l(fileError->ErrorNumber(), plain);
}

std::string AboutFile(std::string_view path, std::string_view message)
{
    return Printable(path) + ": " + std::string(message);
}

}  // namespace sekiran
