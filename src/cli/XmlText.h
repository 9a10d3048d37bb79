#pragma once

#include <string>
#include <string_view>

namespace sekiran {

// Text fit for an XML attribute or element, of a JUnit report or an SVG plot:
// Printable, so that it is well-formed UTF-8 without control characters, and
// with the markup escaped. U+FFFE and U+FFFF, which XML cannot carry either,
// are written as the escapes of their bytes.
std::string XmlText(std::string_view text);

}  // namespace sekiran
