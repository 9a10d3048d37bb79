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

// The new file beside the target. Where the file system offers unnamed
// files (O_TMPFILE), it has no name until it is linked just before the
// rename, so a crash before that leaves nothing behind; elsewhere it is a
// named file from the start. Removed unless it has been renamed.
class NewFile {
public:
    // Throws FileError when the folder does not take a new file.
    explicit NewFile(const std::string& folder) : folder_(folder)
    {
        // An unnamed file is named through /proc, which a chroot may lack.
        int fd = -1;
        if (access("/proc/self/fd", X_OK) == 0) {
            fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            // Other errors are the folder's; these say the file system has no unnamed files.
            if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                throw FileErrorFor(errno, folder + "/");
        }
        if (fd >= 0) {
            descriptor_.Reset(fd);
            return;
        }
        named_ = true;
        // Mode 0666 lets the umask decide, as for any new file.
        CreateNamed([](const std::string& path) {
            return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        });
    }
    ~NewFile()
    {
        descriptor_.CloseUnchecked();
        if (named_ && !renamed_)
            unlink(path_.c_str());
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    int Get() const { return descriptor_.Get(); }
    const std::string& Path() const { return named_ ? path_ : folder_; }
    void Close() { descriptor_.Close(Path()); }
    // Gives an unnamed file its name; the descriptor must still be open.
    void Name()
    {
        if (named_)
            return;
        const std::string self = "/proc/self/fd/" + std::to_string(descriptor_.Get());
        CreateNamed([&](const std::string& path) {
            return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
        });
        named_ = true;
    }
    // Returns errno, 0 on success.
    int RenameTo(const std::string& target)
    {
        if (rename(path_.c_str(), target.c_str()) != 0)
            return errno;
        renamed_ = true;
        return 0;
    }

private:
    // Calls `create` with fresh names until one is not taken; it returns < 0
    // with errno on failure, else a descriptor or 0.
    template <typename Create>
    void CreateNamed(Create create)
    {
        static std::atomic<unsigned> serial{0};
        const std::string prefix = (folder_ == "/" ? "" : folder_) + "/.sekiran-" + std::to_string(getpid()) + "-";
        for (int attempt = 0;; ++attempt) {
            path_ = prefix + std::to_string(serial++) + ".tmp";
            const int result = create(path_);
            if (result >= 0) {
                if (result > 0)
                    descriptor_.Reset(result);
                return;
            }
            if (errno != EEXIST || attempt == 100)
                throw FileErrorFor(errno, path_);
        }
    }

    std::string folder_;
    std::string path_;
    Descriptor descriptor_;
    bool named_ = false;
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

void FlushFolder(const std::string& folder)
{
    Descriptor descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (descriptor.Get() < 0 || fsync(descriptor.Get()) != 0)
        throw FileErrorFor(errno, folder + "/");
    descriptor.Close(folder + "/");
}

// The content in a new file renamed over `target`, with the folder flushed.
// When `keep` is given, only where the new file can take the owner, group and
// permissions it holds: returns false, with nothing changed, when it cannot,
// or when the folder takes no new file or the rename is refused.
bool ReplaceByRename(const std::string& target, std::string_view content, const struct stat* keep)
{
    const std::string folder = FolderOf(target);
    // A folder that may not be written: the file itself may.
    if (keep && faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    NewFile file(folder);
    if (keep) {
        // The owner first: a change of owner clears the set-user-ID bits.
        struct stat made;
        if (fchown(file.Get(), keep->st_uid, keep->st_gid) != 0 || fchmod(file.Get(), keep->st_mode & 07777) != 0 ||
            fstat(file.Get(), &made) != 0 || made.st_uid != keep->st_uid || made.st_gid != keep->st_gid ||
            (made.st_mode & 07777) != (keep->st_mode & 07777))
            return false;
    }
    WriteAll(file.Get(), content, file.Path());
    if (fsync(file.Get()) != 0)
        throw FileErrorFor(errno, file.Path());
    file.Name();
    file.Close();
    if (const int error = file.RenameTo(target); error != 0) {
        if (keep)
            return false;  // a sticky folder, for one
        throw FileErrorFor(error, target);
    }
    FlushFolder(folder);
    return true;
}

// At most `size` bytes from the start of `fd`.
std::string ReadPrefix(int fd, std::size_t size, const std::string& path)
{
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw FileErrorFor(errno, path);
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    bytes.resize(done);
    return bytes;
}

void WriteFromStart(int fd, std::string_view bytes, const std::string& path)
{
    if (lseek(fd, 0, SEEK_SET) != 0)
        throw FileErrorFor(errno, path);
    WriteAll(fd, bytes, path);
    if (fsync(fd) != 0)
        throw FileErrorFor(errno, path);
}

// Overwrites the open regular file `fd`, of `oldSize` bytes, with `content`.
// Until the content is on disk, the write has changed only the bytes it
// covers and perhaps the size: when it fails, those bytes, read first
// through `readable` (-1 when the file may not be read), and the size are
// put back before the error is reported. The old tail goes only after that.
void WriteInPlace(int fd, int readable, off_t oldSize, std::string_view content, const std::string& target)
{
    const std::string old = readable >= 0 ? ReadPrefix(readable, content.size(), target) : std::string();
    try {
        WriteFromStart(fd, content, target);
    } catch (const FileError&) {
        if (readable >= 0) {
            try {
                WriteFromStart(fd, old, target);
                if (ftruncate(fd, oldSize) != 0 || fsync(fd) != 0)
                    throw FileErrorFor(errno, target);
            } catch (const FileError&) {
                // The first error is the one to report.
            }
        }
        throw;
    }
    if (ftruncate(fd, static_cast<off_t>(content.size())) != 0 || fsync(fd) != 0)
        throw FileErrorFor(errno, target);
}

}  // namespace

void ReplaceFile(const std::string& path, std::string_view content)
{
    std::string target = FollowLinks(path);

    // Opening the existing target for writing is the test of writability;
    // O_NONBLOCK keeps a pipe without a reader from hanging the save.
    Descriptor existing(open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (existing.Get() < 0) {
        if (errno != ENOENT)
            throw FileErrorFor(errno, target);
        ReplaceByRename(target, content, nullptr);
        return;
    }
    struct stat info;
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
    // A rename would split a hard link, or hand the file to the saver.
    if (info.st_nlink == 1 && ReplaceByRename(target, content, &info)) {
        existing.Close(target);
        return;
    }
    Descriptor readable(open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat readableInfo;
    if (readable.Get() >= 0 &&
        (fstat(readable.Get(), &readableInfo) != 0 || readableInfo.st_dev != info.st_dev ||
         readableInfo.st_ino != info.st_ino))
        readable.CloseUnchecked();  // not the file being written
    WriteInPlace(existing.Get(), readable.Get(), info.st_size, content, target);
    readable.CloseUnchecked();
    existing.Close(target);
}

}  // namespace sekiran
