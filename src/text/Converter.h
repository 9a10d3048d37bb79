#pragma once

#include <iconv.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sekiran {

// A conversion that iconv cannot open on this system (a missing gconv
// module, or no file descriptor left to load it). what() is a UTF-8 message
// for the user.
class ConverterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One iconv conversion, open for the life of the object. The program has one
// thread; each call starts from the initial shift state.
class Converter {
public:
    // How many bytes of the source one replacement stands for.
    using CharacterLength = std::size_t (*)(std::string_view);

    // Encodings as iconv names them. Throws ConverterError, or std::bad_alloc
    // when there is no memory to open it.
    Converter(const std::string& to, const std::string& from);
    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of `text`; each character that is not valid in the source
    // or that the target lacks becomes `replacement`, and conversion goes on
    // after the `characterLength` bytes it took.
    std::string Convert(std::string_view text, std::string_view replacement, CharacterLength characterLength) const;
    // The same with a replacement made from the bytes it stands for.
    using Replacement = std::string (*)(std::string_view character);
    std::string Convert(std::string_view text, Replacement replacement, CharacterLength characterLength) const;

private:
    template <typename Replace>
    std::string ConvertWith(std::string_view text, const Replace& replace, CharacterLength characterLength) const;

    iconv_t converter_;
};

}  // namespace sekiran
