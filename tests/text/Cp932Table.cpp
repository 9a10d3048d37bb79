// Writes the desktop's CP932 conversion as a table, for the page's test to
// compare its own with: "D bytes code" for every one- and two-byte code that
// decodes to one character, "E code bytes" for every character of the Basic
// Multilingual Plane that encodes. Bytes and code points in hexadecimal.
// With bytes in hexadecimal as its argument, it writes what they decode to
// instead: the code point of each character.
#include <cstdio>
#include <string>

#include "text/ShiftJis.h"
#include "text/Utf8.h"

namespace {

std::string Hex(const std::string& bytes)
{
    std::string out;
    char digits[3];
    for (unsigned char b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", b);
        out += digits;
    }
    return out;
}

std::string Utf8Of(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// The one BMP character `utf8` holds, or 0.
char32_t OnlyCharacter(const std::string& utf8)
{
    if (utf8.empty() || sekiran::Utf8SequenceLength(utf8) != utf8.size())
        return 0;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]) & 0x3Fu; };
    switch (utf8.size()) {
    case 1: return static_cast<unsigned char>(utf8[0]);
    case 2: return ((static_cast<unsigned char>(utf8[0]) & 0x1Fu) << 6) | b(1);
    case 3: return ((static_cast<unsigned char>(utf8[0]) & 0x0Fu) << 12) | (b(1) << 6) | b(2);
    default: return 0;
    }
}

void Decoded(const std::string& bytes)
{
    if (!sekiran::IsShiftJis(bytes))
        return;
    const char32_t c = OnlyCharacter(sekiran::ShiftJisToUtf8(bytes));
    if (c != 0 || bytes == std::string(1, '\0'))
        std::printf("D %s %04X\n", Hex(bytes).c_str(), static_cast<unsigned>(c));
}

}  // namespace

// The code points of `utf8`, a BMP text.
void PrintCodePoints(std::string utf8)
{
    while (!utf8.empty()) {
        const std::size_t length = sekiran::Utf8SequenceLength(utf8);
        std::printf("%04X\n", static_cast<unsigned>(OnlyCharacter(utf8.substr(0, length))));
        utf8.erase(0, length);
    }
}

int main(int argc, char** argv)
{
    sekiran::OpenShiftJis();
    if (argc == 2) {
        std::string bytes;
        for (const char* hex = argv[1]; hex[0] && hex[1]; hex += 2)
            bytes += static_cast<char>(std::stoi(std::string(hex, 2), nullptr, 16));
        PrintCodePoints(sekiran::ShiftJisToUtf8(bytes));
        return 0;
    }
    for (int b = 0; b < 0x100; ++b)
        Decoded(std::string(1, static_cast<char>(b)));
    for (int lead = 0x81; lead <= 0xFC; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            Decoded(std::string{static_cast<char>(lead), static_cast<char>(trail)});
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const std::string utf8 = Utf8Of(c);
        const std::string bytes = sekiran::Utf8ToShiftJis(utf8);
        // '?' stands for a character CP932 lacks.
        if (bytes != "?" || c == '?')
            std::printf("E %04X %s\n", static_cast<unsigned>(c), Hex(bytes).c_str());
    }
    return 0;
}
