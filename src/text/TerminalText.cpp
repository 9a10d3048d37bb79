#include "text/TerminalText.h"

#include <langinfo.h>

#include "text/Utf8.h"

namespace sekiran {

std::string EscapeControls(std::string_view text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F && c != '\\') {
            out += c;
            continue;
        }
        out += '\\';
        switch (c) {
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
    return out;
}

TerminalText::TerminalText(std::string_view codeset)
    : codeset_(codeset == "ANSI_X3.4-1968" || codeset.empty() ? "UTF-8" : std::string(codeset)),
      programToUtf8_("UTF-8", "CP932"),
      fromMessage_(codeset_, "UTF-8")
{
}

std::string TerminalText::LocaleCodeset()
{
    return nl_langinfo(CODESET);
}

std::string TerminalText::FromProgram(std::string_view cp932) const
{
    // Escaped between the two conversions: in CP932 the byte 0x5C is also the
    // second byte of some characters, and in UTF-8 it is always a backslash.
    const std::string utf8 = programToUtf8_.Convert(cp932, "?", ShiftJisCharacterLength);
    return FromMessage(EscapeControls(utf8));
}

std::string TerminalText::FromMessage(std::string_view utf8) const
{
    return fromMessage_.Convert(utf8, "?", Utf8CharacterLength);
}

}  // namespace sekiran
