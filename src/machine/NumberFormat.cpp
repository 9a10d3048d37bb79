#include "machine/NumberFormat.h"

#include <cstdio>

namespace sekiran {

std::string FormatNumber(std::int64_t value, int width)
{
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, "%*lld", width, static_cast<long long>(value));
    return std::string(buffer, n);
}

}  // namespace sekiran
