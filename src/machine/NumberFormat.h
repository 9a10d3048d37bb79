#pragma once

#include <cstdint>
#include <string>

namespace sekiran {

// Decimal text right-aligned in at least `width` characters; a longer text is whole.
std::string FormatNumber(std::int64_t value, int width);

}  // namespace sekiran
