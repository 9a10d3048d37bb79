#include "FileBytes.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sekiran::test {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in)
        bytes << in.rdbuf();
    return bytes.str();
}

bool CanRead(const std::string& path)
{
    return static_cast<bool>(std::ifstream(path, std::ios::binary));
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

}  // namespace sekiran::test
