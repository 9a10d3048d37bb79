// The runner's trace fields on arbitrary program bytes: against a reference
// decoding one character at a time, with no control byte left in the output,
// and escapes that read back to the text they stand for.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "OneAtATime.h"
#include "text/TerminalText.h"

namespace {

bool Lead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
bool Trail(unsigned char c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

std::string Escaped(unsigned char c)
{
    switch (c) {
    case '\t': return "\\t";
    case '\r': return "\\r";
    case '\n': return "\\n";
    case '\\': return "\\\\";
    }
    if (c < 0x20 || c == 0x7F) {
        char text[8];
        std::snprintf(text, sizeof text, "\\x%02X", c);
        return text;
    }
    return std::string(1, static_cast<char>(c));
}

// A character that does not decode is one '?': a lead byte with a byte that
// may follow it counts as one character, any other byte alone.
std::string Reference(std::string_view bytes)
{
    static const fuzz::OneAtATime decoder("UTF-8", "CP932");
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const bool pair = Lead(c) && i + 1 < bytes.size() && Trail(static_cast<unsigned char>(bytes[i + 1]));
        const std::size_t length = pair ? 2 : 1;
        const auto character = decoder.Convert(bytes.substr(i, length));
        if (!character)
            out += '?';
        else if (character->size() == 1)
            out += Escaped(static_cast<unsigned char>((*character)[0]));
        else
            out += *character;
        i += length;
    }
    return out;
}

// Reads the escapes back; nothing when an escape is not one of the forms.
std::optional<std::string> Unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case '\\': out += '\\'; break;
        case 'x':
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
                return std::nullopt;
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
            break;
        default: return std::nullopt;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const sekiran::TerminalText terminal("UTF-8");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string got = terminal.FromProgram(bytes);
    const std::string expected = Reference(bytes);
    if (got != expected)
        fuzz::Fail("FromProgram differs from the reference", bytes, got, expected);
    for (unsigned char c : got)
        if (c < 0x20 || c == 0x7F)
            fuzz::Fail("FromProgram left a control byte", bytes, got, expected);

    const std::string escaped = sekiran::Printable(bytes);
    const auto back = Unescape(escaped);
    if (!back || *back != bytes)
        fuzz::Fail("Printable does not read back", bytes, back.value_or("(not escapes)"), bytes);
    return 0;
}
