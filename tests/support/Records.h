#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace sekiran::test {

// Records are TAB-separated lines.
inline std::vector<std::vector<std::string>> Records(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::vector<std::string> fields;
        for (std::size_t f = start;;) {
            const std::size_t tab = std::min(text.find('\t', f), end);
            fields.push_back(text.substr(f, tab - f));
            if (tab == end)
                break;
            f = tab + 1;
        }
        records.push_back(std::move(fields));
        start = end + 1;
    }
    return records;
}

}  // namespace sekiran::test
