#include "text/TerminalText.h"

#include <langinfo.h>

#include "text/Utf8.h"

namespace sekiran {

namespace {

void AppendEscape(std::string& out, unsigned char byte)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    out += '\\';
    switch (byte) {
    case '\t': out += 't'; break;
    case '\r': out += 'r'; break;
    case '\n': out += 'n'; break;
    case '\\': out += '\\'; break;
    default:
        out += 'x';
        out += Hex[byte >> 4];
        out += Hex[byte & 0xF];
    }
}

std::string EscapedBytes(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes)
        AppendEscape(out, static_cast<unsigned char>(c));
    return out;
}

}  // namespace

std::string Printable(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = Utf8SequenceLength(bytes.substr(i));
        // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
        const bool control = length == 1
                                 ? byte < 0x20 || byte == 0x7F || byte == '\\'
                                 : length == 2 && byte == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) < 0xA0;
        if (length == 0 || control) {
            const std::size_t escaped = length == 0 ? 1 : length;
            for (std::size_t k = 0; k < escaped; ++k)
                AppendEscape(out, static_cast<unsigned char>(bytes[i + k]));
            i += escaped;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    return out;
}

TerminalText::TerminalText(std::string_view codeset)
    : codeset_(codeset == "ANSI_X3.4-1968" || codeset.empty() ? "UTF-8" : std::string(codeset)),
      programToUtf8_("UTF-8", "CP932"), fromMessage_(codeset_, "UTF-8")
{}

std::string TerminalText::LocaleCodeset()
{
    return nl_langinfo(CODESET);
}

std::string TerminalText::FromProgram(std::string_view cp932) const
{
    // Escaped between the two conversions: in CP932 the byte 0x5C is also the
    // second byte of some characters, and in UTF-8 it is always a backslash.
    const std::string utf8 = programToUtf8_.Convert(cp932, "?", ShiftJisCharacterLength);
    return FromMessage(Printable(utf8));
}

std::string TerminalText::FromMessage(std::string_view utf8) const
{
    return fromMessage_.Convert(utf8, "?", Utf8CharacterLength);
}

}  // namespace sekiran

namespace sekiran {

std::string TerminalText::FromText(std::string_view bytes) const
{
    return fromMessage_.Convert(Printable(bytes), EscapedBytes, Utf8CharacterLength);
}

}  // namespace sekiran
