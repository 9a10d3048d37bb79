#include "cli/XmlText.h"

#include "text/TerminalText.h"

namespace sekiran {

std::string XmlText(std::string_view text)
{
    const std::string printable = Printable(text);
    std::string out;
    out.reserve(printable.size());
    for (std::size_t i = 0; i < printable.size(); ++i) {
        switch (const char c = printable[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (printable.compare(i, 3, "\xEF\xBF\xBE") == 0 || printable.compare(i, 3, "\xEF\xBF\xBF") == 0) {
                out += printable[i + 2] == '\xBE' ? "\\xEF\\xBF\\xBE" : "\\xEF\\xBF\\xBF";
                i += 2;
            } else {
                out += c;
            }
        }
    }
    return out;
}

}  // namespace sekiran
