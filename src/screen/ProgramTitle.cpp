#include "screen/ProgramTitle.h"

#include "screen/ScreenTexts.h"
#include "text/Utf8.h"

namespace sekiran {

namespace {

constexpr std::size_t LongestTitleName = 255;

std::string TitleName(std::string_view name)
{
    std::string shown;
    for (std::size_t count = 0; !name.empty() && count < LongestTitleName; ++count) {
        std::size_t length = Utf8SequenceLength(name);
        if (length == 0) {
            shown += "\xEF\xBF\xBD";
            length = 1;
        } else {
            shown.append(name.substr(0, length));
        }
        name.remove_prefix(length);
    }
    return shown;
}

}  // namespace

std::string ProgramTitle(std::string_view fileName)
{
    // Only '/' separates: a backslash is part of a name here.
    if (const std::string_view::size_type slash = fileName.rfind('/'); slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    return TextWith(TextId::ProgramTitle, TitleName(fileName));
}

}  // namespace sekiran
