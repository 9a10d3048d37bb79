// What the runner's fuzz targets share: the input split into texts, and the
// check that a message is fit for a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <vector>

#include "text/Utf8.h"

namespace fuzz {

[[noreturn]] inline void Fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

// The input's parts between NUL bytes; at least one, maybe empty.
inline std::vector<std::string> Parts(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    return parts;
}

// A folder of the process's own for the reports the targets write and read back.
inline const std::string& ReportFolder()
{
    static const std::string folder = [] {
        char name[] = "/tmp/sekiran-fuzz-XXXXXX";
        if (!mkdtemp(name))
            Fail("cannot make a folder for the reports", name);
        return std::string(name);
    }();
    return folder;
}

inline std::string FileText(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[65536];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
            text.append(chunk, n);
        std::fclose(file);
    }
    return text;
}

// Well-formed UTF-8 without a C0 control or DEL: nothing a terminal acts on.
inline bool FitForTerminal(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sekiran::Utf8SequenceLength(text.substr(i));
        if (length == 0 || (length == 1 && (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7F)))
            return false;
        i += length;
    }
    return true;
}

}  // namespace fuzz
