#include "gui/ShiftJisText.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace sekiran {

namespace {

// One converter per direction for the life of the process; the program has
// one thread, and each call starts from the initial shift state.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between CP932 and UTF-8");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in` into `out` until done or a byte it cannot take; returns
    // iconv's errno (0 when all of `in` was converted).
    int Convert(const char*& in, std::size_t& inLeft, std::string& out)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[256];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t r = iconv(cd_, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
            out.append(buffer, outPtr - buffer);
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG)
                return errno;
        }
        return 0;
    }

private:
    iconv_t cd_;
};

Converter& Decoder()
{
    static Converter converter("UTF-8", "CP932");
    return converter;
}

Converter& Encoder()
{
    static Converter converter("CP932", "UTF-8");
    return converter;
}

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t Utf8Length(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

bool IsAscii(std::string_view bytes)
{
    for (unsigned char c : bytes)
        if (c >= 0x80)
            return false;
    return true;
}

}  // namespace

QString DecodeShiftJis(std::string_view bytes)
{
    // Most cells are ASCII, where both encodings agree byte for byte.
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    std::string utf8;
    const char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    while (Decoder().Convert(in, inLeft, utf8) != 0) {
        // An invalid byte or a lead byte at the end: show it, go on after it.
        utf8 += "\xEF\xBF\xBD";
        ++in;
        --inLeft;
    }
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string EncodeShiftJis(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (IsAscii(std::string_view(utf8.constData(), utf8.size())))
        return std::string(utf8.constData(), utf8.size());
    std::string bytes;
    const char* in = utf8.constData();
    std::size_t inLeft = static_cast<std::size_t>(utf8.size());
    while (Encoder().Convert(in, inLeft, bytes) != 0) {
        // A character CP932 lacks: one '?' for the whole code point.
        bytes += '?';
        const std::size_t skip = std::min(Utf8Length(static_cast<unsigned char>(*in)), inLeft);
        in += skip;
        inLeft -= skip;
    }
    return bytes;
}

}  // namespace sekiran
