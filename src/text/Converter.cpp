#include "text/Converter.h"

#include <cerrno>
#include <new>

namespace sekiran {

Converter::Converter(const std::string& to, const std::string& from) : converter_(iconv_open(to.c_str(), from.c_str()))
{
    if (converter_ != reinterpret_cast<iconv_t>(-1))
        return;
    // Only EINVAL says that iconv lacks the conversion; loading a module
    // that is there can fail for want of memory or of file descriptors.
    if (errno == ENOMEM)
        throw std::bad_alloc();
    throw ConverterError("文字コードを " + from + " から " + to + " に変換できません (" +
                         (errno == EINVAL ? std::string("iconv の変換モジュールがありません")
                                          : "iconv_open のエラー " + std::to_string(errno)) +
                         ")");
}

Converter::~Converter()
{
    iconv_close(converter_);
}

template <typename Replace>
std::string Converter::ConvertWith(std::string_view text, const Replace& replace, CharacterLength characterLength) const
{
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    char buffer[256];
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* outPointer = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(converter_, &in, &inLeft, &outPointer, &outLeft);
        out.append(buffer, outPointer);
        if (done != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        // EILSEQ (not valid, or not in the target) or EINVAL (cut off at the end).
        const std::size_t skip = characterLength(std::string_view(in, inLeft));
        out += replace(std::string_view(in, skip));
        in += skip;
        inLeft -= skip;
    }
    // A stateful target (ISO-2022-JP) returns to its initial state.
    char* outPointer = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(converter_, nullptr, nullptr, &outPointer, &outLeft);
    out.append(buffer, outPointer);
    return out;
}

std::string Converter::Convert(std::string_view text, std::string_view replacement,
                               CharacterLength characterLength) const
{
    return ConvertWith(
        text, [&](std::string_view) { return std::string(replacement); }, characterLength);
}

std::string Converter::Convert(std::string_view text, Replacement replacement, CharacterLength characterLength) const
{
    return ConvertWith(text, replacement, characterLength);
}

}  // namespace sekiran
