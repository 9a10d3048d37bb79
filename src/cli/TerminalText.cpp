#include "cli/TerminalText.h"

#include <langinfo.h>

#include <cerrno>
#include <stdexcept>

namespace sekiran {

namespace {

// How many bytes the character at `text` takes in its source encoding, so
// that a character that cannot be converted is replaced whole. A lead byte
// without the bytes that must follow it stands alone, so that the next
// character (a blank, a TAB) is kept.
std::size_t CharacterLength(const char* text, std::size_t left, bool cp932)
{
    const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (cp932) {
        const bool leadByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        const bool trailByte =
            left > 1 && ((byte(1) >= 0x40 && byte(1) <= 0x7E) || (byte(1) >= 0x80 && byte(1) <= 0xFC));
        return leadByte && trailByte ? 2 : 1;
    }
    const std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t length = 1;
    while (length < expected && length < left && (byte(length) & 0xC0) == 0x80)
        ++length;
    return length;
}

std::string Convert(iconv_t converter, std::string_view text, bool cp932)
{
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* outPointer = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
        out.append(buffer, outPointer);
        if (done != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        // EILSEQ (invalid, or not representable in the target) or EINVAL
        // (cut off at the end): one '?' for the whole character.
        const std::size_t skip = CharacterLength(in, inLeft, cp932);
        in += skip;
        inLeft -= skip;
        out += '?';
    }
    char* outPointer = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(converter, nullptr, nullptr, &outPointer, &outLeft);
    out.append(buffer, outPointer);
    return out;
}

}  // namespace

TerminalText::Converter TerminalText::Open(const std::string& to, const char* from)
{
    const iconv_t converter = iconv_open(to.c_str(), from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("no conversion from " + std::string(from) + " to " + to);
    return Converter(converter);
}

TerminalText::TerminalText(std::string_view codeset)
    : codeset_(codeset == "ANSI_X3.4-1968" || codeset.empty() ? "UTF-8" : std::string(codeset)),
      fromProgram_(Open(codeset_, "CP932")),
      fromMessage_(Open(codeset_, "UTF-8"))
{
}

std::string TerminalText::LocaleCodeset()
{
    return nl_langinfo(CODESET);
}

std::string TerminalText::FromProgram(std::string_view cp932) const
{
    return Convert(fromProgram_.get(), cp932, true);
}

std::string TerminalText::FromMessage(std::string_view utf8) const
{
    return Convert(fromMessage_.get(), utf8, false);
}

}  // namespace sekiran
