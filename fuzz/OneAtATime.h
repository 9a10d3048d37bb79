// The plain reference of the converter fuzz targets: iconv on one character
// at a time, with a fresh state, so that no loop over a buffer is involved.
#pragma once

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

class OneAtATime {
public:
    OneAtATime(const char* to, const char* from) : converter_(iconv_open(to, from))
    {
        if (converter_ == reinterpret_cast<iconv_t>(-1))
            std::abort();
    }

    // The conversion of exactly `character`, or nothing when iconv takes it
    // not whole or not at all.
    std::optional<std::string> Convert(std::string_view character) const
    {
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        char out[64];
        char* in = const_cast<char*>(character.data());
        std::size_t inLeft = character.size();
        char* outPointer = out;
        std::size_t outLeft = sizeof out;
        if (iconv(converter_, &in, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
            return std::nullopt;
        return std::string(out, outPointer);
    }

private:
    iconv_t converter_;
};

inline void Fail(const char* what, std::string_view input, std::string_view got, std::string_view expected)
{
    const auto hex = [](std::string_view bytes) {
        std::string text;
        char byte[4];
        for (unsigned char c : bytes) {
            std::snprintf(byte, sizeof byte, "%02x ", c);
            text += byte;
        }
        return text;
    };
    std::fprintf(stderr, "%s\n input    %s\n got      %s\n expected %s\n", what, hex(input).c_str(), hex(got).c_str(),
                 hex(expected).c_str());
    std::abort();
}

}  // namespace fuzz
