#include "files/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "files/FileError.h"

namespace sekiran {

namespace {

// An open descriptor that is closed on the failure paths without a check.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { CloseUnchecked(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    void Reset(int fd)
    {
        CloseUnchecked();
        fd_ = fd;
    }
    void CloseUnchecked()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }
    void Close(const std::string& path)
    {
        int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0)
            throw FileErrorFor(errno, path);
    }

private:
    int fd_ = -1;
};

// The new file beside the target; removed unless it has been renamed.
class NewFile {
public:
    explicit NewFile(const std::string& folder)
    {
        static std::atomic<unsigned> serial{0};
        std::string prefix = (folder == "/" ? "" : folder) + "/.sekiran-" + std::to_string(getpid()) + "-";
        for (int attempt = 0;; ++attempt) {
            path_ = prefix + std::to_string(serial++) + ".tmp";
            // Mode 0666 lets the umask decide, as for any new file.
            int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd >= 0) {
                descriptor_.Reset(fd);
                return;
            }
            if (errno != EEXIST || attempt == 100)
                throw FileErrorFor(errno, path_);
        }
    }
    ~NewFile()
    {
        descriptor_.CloseUnchecked();
        if (!renamed_)
            unlink(path_.c_str());
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    int Get() const { return descriptor_.Get(); }
    void Close() { descriptor_.Close(path_); }
    void RenameTo(const std::string& target)
    {
        if (rename(path_.c_str(), target.c_str()) != 0)
            throw FileErrorFor(errno, target);
        renamed_ = true;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    Descriptor descriptor_;
    bool renamed_ = false;
};

std::string ReadLink(const std::string& path, std::size_t sizeHint)
{
    std::vector<char> buffer(sizeHint + 1);
    for (;;) {
        ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            throw FileErrorFor(errno, path);
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);  // the link changed since lstat
    }
}

// The file a chain of symbolic links ends at; a link may name a file that
// does not exist yet, which the save then creates.
std::string FollowLinks(const std::string& path)
{
    std::string target = path;
    for (int hops = 0;; ++hops) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return target;  // a new file, or a missing folder that creating reports
            throw FileErrorFor(errno, target);
        }
        if (!S_ISLNK(info.st_mode))
            return target;
        if (hops == 40)
            throw FileErrorFor(ELOOP, path);
        std::string link = ReadLink(target, static_cast<std::size_t>(info.st_size));
        if (link.empty() || link[0] == '/') {
            target = link;
        } else {
            std::string folder = FolderOf(target);
            target = (folder == "/" ? "" : folder) + "/" + link;
        }
    }
}

void WriteAll(int fd, std::string_view content, const std::string& path)
{
    while (!content.empty()) {
        ssize_t written = write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw FileErrorFor(errno, path);
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

void ReplaceFile(const std::string& path, std::string_view content)
{
    std::string target = FollowLinks(path);

    // Opening the existing target for writing is the test of writability;
    // O_NONBLOCK keeps a pipe without a reader from hanging the save.
    struct stat info;
    bool exists = false;
    {
        Descriptor existing(open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (existing.Get() < 0) {
            if (errno != ENOENT)
                throw FileErrorFor(errno, target);
        } else {
            if (fstat(existing.Get(), &info) != 0)
                throw FileErrorFor(errno, target);
            if (!S_ISREG(info.st_mode)) {
                // Nothing to keep in a pipe or a device, and renaming over it would replace the node.
                int flags = fcntl(existing.Get(), F_GETFL);
                if (flags < 0 || fcntl(existing.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
                    throw FileErrorFor(errno, target);
                WriteAll(existing.Get(), content, target);
                existing.Close(target);
                return;
            }
            existing.Close(target);
            exists = true;
        }
    }

    NewFile file(FolderOf(target));
    if (exists && fchmod(file.Get(), info.st_mode & 07777) != 0)
        throw FileErrorFor(errno, file.Path());
    WriteAll(file.Get(), content, file.Path());
    if (fsync(file.Get()) != 0)
        throw FileErrorFor(errno, file.Path());
    file.Close();
    file.RenameTo(target);
}

}  // namespace sekiran
