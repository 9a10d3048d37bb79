#include "files/NewFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "files/TemporaryName.h"

namespace sekiran {

namespace {

std::string SelfPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

NewFile::NewFile(const Folder& folder, mode_t mode) : folder_(folder)
{
    // An unnamed file is named through /proc, which a chroot may lack.
    int fd = -1;
    if (access("/proc/self/fd", X_OK) == 0) {
        fd = openat(folder.Fd.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        // Other errors are the folder's; these say the file system has no unnamed files.
        if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            throw FileErrorFor(errno, folder.Path + "/");
    }
    if (fd >= 0) {
        descriptor_.Reset(fd);
        return;
    }
    RemoveStaleTemporaryFiles(folder);
    named_ = true;
    CreateNamed([&](const std::string& name) {
        return openat(folder.Fd.Get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW,
                      mode);
    });
}

NewFile::~NewFile()
{
    descriptor_.CloseUnchecked();
    if (named_ && !done_)
        unlinkat(folder_.Fd.Get(), name_.c_str(), 0);
}

std::string NewFile::ShownPath() const
{
    return named_ ? folder_.PathOf(name_) : folder_.Path;
}

void NewFile::Name()
{
    if (named_)
        return;
    const std::string self = SelfPath(descriptor_.Get());
    CreateNamed([&](const std::string& name) {
        return linkat(AT_FDCWD, self.c_str(), folder_.Fd.Get(), name.c_str(), AT_SYMLINK_FOLLOW);
    });
    named_ = true;
}

int NewFile::RenameTo(const std::string& name)
{
    if (renameat(folder_.Fd.Get(), name_.c_str(), folder_.Fd.Get(), name.c_str()) != 0)
        return errno;
    done_ = true;
    return 0;
}

std::string NewFile::LinkAsFree(const std::string& stem, const std::string& extension)
{
    const std::string self = named_ ? std::string() : SelfPath(descriptor_.Get());
    for (int number = 1;; ++number) {
        const std::string candidate = (number == 1 ? stem : stem + "-" + std::to_string(number)) + extension;
        const int linked = named_
                               ? linkat(folder_.Fd.Get(), name_.c_str(), folder_.Fd.Get(), candidate.c_str(), 0)
                               : linkat(AT_FDCWD, self.c_str(), folder_.Fd.Get(), candidate.c_str(), AT_SYMLINK_FOLLOW);
        if (linked == 0) {
            if (named_)
                unlinkat(folder_.Fd.Get(), name_.c_str(), 0);
            done_ = true;
            return candidate;
        }
        if (errno != EEXIST || number == 1000)
            throw FileErrorFor(errno, folder_.PathOf(candidate));
    }
}

template <typename Create>
void NewFile::CreateNamed(Create create)
{
    static std::atomic<unsigned> serial{0};
    const std::string prefix = TemporaryNamePrefix();
    for (int attempt = 0;; ++attempt) {
        name_ = prefix + std::to_string(serial++) + ".tmp";
        const int result = create(name_);
        if (result >= 0) {
            if (result > 0)
                descriptor_.Reset(result);
            return;
        }
        if (errno != EEXIST || attempt == 100)
            throw FileErrorFor(errno, folder_.PathOf(name_));
    }
}

}  // namespace sekiran
