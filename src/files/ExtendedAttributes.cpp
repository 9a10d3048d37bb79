#include "files/ExtendedAttributes.h"

#include <sys/xattr.h>
#ifndef __EMSCRIPTEN__
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace sekiran {

#ifndef __EMSCRIPTEN__

namespace {

constexpr const char* FileCapability = "security.capability";

bool IsAdministrator()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return syscall(SYS_capget, &header, data) == 0 &&
           (data[CAP_TO_INDEX(CAP_SYS_ADMIN)].effective & CAP_TO_MASK(CAP_SYS_ADMIN)) != 0;
}

// The names of the file's attributes; none on a file system without them,
// nothing when they cannot be listed.
std::optional<std::vector<std::string>> NamesOf(int fd)
{
    std::vector<char> buffer;
    for (;;) {
        const ssize_t size = flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(std::vector<std::string>{}) : std::nullopt;
        buffer.resize(static_cast<std::size_t>(size));
        const ssize_t listed = flistxattr(fd, buffer.data(), buffer.size());
        if (listed >= 0) {
            buffer.resize(static_cast<std::size_t>(listed));
            break;
        }
        if (errno != ERANGE)
            return std::nullopt;  // else one was added meanwhile
    }
    std::vector<std::string> names;
    for (std::size_t start = 0; start < buffer.size();) {
        const std::string name(buffer.data() + start);
        start += name.size() + 1;
        if (name != FileCapability)
            names.push_back(name);
    }
    return names;
}

// The attribute's value; nothing when the file has none of that name.
std::optional<std::string> ValueOf(int fd, const std::string& name, bool& failed)
{
    std::string value;
    for (;;) {
        const ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) {
            failed = errno != ENODATA;
            return std::nullopt;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t read = fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (read >= 0) {
            value.resize(static_cast<std::size_t>(read));
            return value;
        }
        if (errno != ERANGE) {
            failed = errno != ENODATA;
            return std::nullopt;
        }
    }
}

}  // namespace

bool CopyExtendedAttributes(int from, int to)
{
    const std::optional<std::vector<std::string>> wanted = NamesOf(from);
    const std::optional<std::vector<std::string>> present = NamesOf(to);
    if (!wanted || !present)
        return false;
    for (const std::string& name : *wanted) {
        bool failed = false;
        const std::optional<std::string> value = ValueOf(from, name, failed);
        if (failed)
            return false;
        if (!value)
            continue;  // removed since it was listed
        const std::optional<std::string> now = ValueOf(to, name, failed);
        if (failed)
            return false;
        if (now == value)
            continue;  // the same already, as a file system's own label may be
        if (fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    for (const std::string& name : *present) {
        if (std::find(wanted->begin(), wanted->end(), name) == wanted->end() && fremovexattr(to, name.c_str()) != 0 &&
            errno != ENODATA)
            return false;
    }
    return true;
}

bool SeesEveryAttribute(int fd)
{
    return IsAdministrator() || (flistxattr(fd, nullptr, 0) < 0 && errno == ENOTSUP);
}

#else

// The browser's in-memory files have no extended attributes to keep.
bool CopyExtendedAttributes(int, int)
{
    return true;
}

bool SeesEveryAttribute(int)
{
    return true;
}

#endif

}  // namespace sekiran
