#include "text/Utf8.h"

#include <algorithm>

namespace sekiran {

namespace {

unsigned char Byte(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

// The length a UTF-8 lead byte announces; 1 for ASCII and stray bytes.
std::size_t AnnouncedLength(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const unsigned char lead = Byte(text, 0);
    if (lead < 0x80)
        return 1;
    const std::size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || text.size() < length)
        return 0;
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((Byte(text, i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (Byte(text, i) & 0x3F);
    }
    static constexpr char32_t Lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < Lowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

std::size_t Utf8CharacterLength(std::string_view text)
{
    const std::size_t expected = AnnouncedLength(Byte(text, 0));
    std::size_t length = 1;
    while (length < expected && length < text.size() && (Byte(text, length) & 0xC0) == 0x80)
        ++length;
    return length;
}

std::size_t ShiftJisCharacterLength(std::string_view text)
{
    const unsigned char lead = Byte(text, 0);
    const bool leadByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    if (!leadByte || text.size() < 2)
        return 1;
    const unsigned char trail = Byte(text, 1);
    return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC) ? 2 : 1;
}

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace sekiran
