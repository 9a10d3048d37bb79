#include "cli/JsonText.h"

#include <charconv>

#include "text/TerminalText.h"

namespace sekiran {

std::string Json(std::string_view text)
{
    // Printable leaves no control character, only quotes and backslashes to escape.
    std::string out = "\"";
    for (const char ch : Printable(text)) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + '"';
}

std::string JsonLines(const std::vector<std::string>& lines)
{
    std::string out = "\"";
    for (const std::string& line : lines) {
        const std::string quoted = Json(line);
        out += quoted.substr(1, quoted.size() - 2) + "\\n";
    }
    return out + '"';
}

std::string JsonFraction(std::uint64_t part, std::uint64_t whole)
{
    if (whole == 0 || part == whole)
        return "1";
    if (part == 0)
        return "0";
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, static_cast<double>(part) / static_cast<double>(whole)).ptr;
    return std::string(text, end);
}

}  // namespace sekiran
