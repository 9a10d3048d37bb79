#include "files/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>

#include "files/Descriptor.h"
#include "files/ExtendedAttributes.h"
#include "files/FileError.h"
#include "files/FileIdentity.h"
#include "files/Folder.h"
#include "files/NewFile.h"
#include "files/OldContentCopy.h"
#include "files/WriteAll.h"
#include "files/WriteLock.h"
#include "files/WriteTarget.h"

namespace sekiran {

namespace {

// How long a save waits for another one of the same file to end.
constexpr std::chrono::seconds LockWait{10};
// How often a save starts again when the file it waited for was replaced meanwhile.
constexpr int LongestReplacedChain = 8;

FileContent Bytes(std::string_view bytes)
{
    return {bytes.size(), [bytes](int fd, const std::string& shownPath) { WriteAll(fd, bytes, shownPath); }};
}

// The content in a new file renamed over the target, with the folder flushed.
// When `keep` is given, only where the new file can take the owner, group,
// permissions and extended attributes of the target: returns false, with
// nothing changed, when it cannot, when the saver cannot see all of the
// target's attributes, or when the folder takes no new file or the rename
// is refused.
bool ReplaceByRename(const WriteTarget& target, const FileContent& content, const struct stat* keep)
{
    // A folder that may not be written: the file itself may.
    if (keep && (faccessat(target.folder.Fd.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0 ||
                 !SeesEveryAttribute(target.existing.Get())))
        return false;
    // Where the file system has no unnamed files, the new file has a name
    // from the start, and whoever opened it then could read all that is
    // written into it: one that is to take the target's permissions is made
    // for the saver alone, and given them only once it holds the content.
    // Mode 0666 lets the umask decide, as for any new file.
    NewFile file(target.folder, keep ? 0600 : 0666);
    content.WriteTo(file.Get(), file.ShownPath());
    if (keep) {
        // After the content, whose write would clear the set-ID bits: the
        // owner first, whose change clears them too, then the attributes
        // (an access ACL sets the permissions), the mode last.
        struct stat made;
        if (fchown(file.Get(), keep->st_uid, keep->st_gid) != 0 ||
            !CopyExtendedAttributes(target.existing.Get(), file.Get()) ||
            fchmod(file.Get(), keep->st_mode & 07777) != 0 || fstat(file.Get(), &made) != 0 ||
            made.st_uid != keep->st_uid || made.st_gid != keep->st_gid ||
            (made.st_mode & 07777) != (keep->st_mode & 07777))
            return false;
    }
    FlushFile(file.Get(), file.ShownPath());
    file.Name();
    file.Close();
    if (const int error = file.RenameTo(target.name); error != 0) {
        if (keep)
            return false;  // a sticky folder, for one
        throw FileErrorFor(error, target.ShownPath());
    }
    // Where the folder may not be read it cannot be flushed: the rename is
    // made and reaches the disk with the file system's next flush.
    target.folder.Flush();
    return true;
}

void WriteFromStart(int fd, const FileContent& content, const std::string& path)
{
    if (lseek(fd, 0, SEEK_SET) != 0)
        throw FileErrorFor(errno, path);
    content.WriteTo(fd, path);
    FlushFile(fd, path);
}

void CutAndFlush(int fd, std::size_t size, const std::string& path)
{
    if (ftruncate(fd, static_cast<off_t>(size)) != 0)
        throw FileErrorFor(errno, path);
    FlushFile(fd, path);
}

// Overwrites the open regular file `fd` with `content`, as careful editors
// do: a whole copy of the old content, read through `readable` (-1 when the
// file may not be read), is on disk first and goes only once the new content
// is; a crash in between leaves the old content whole in the file or the
// copy. When the write fails, the old content is put back.
void WriteInPlace(const WriteTarget& target, int readable, const FileContent& content)
{
    const int fd = target.existing.Get();
    const std::string path = target.ShownPath();
    std::optional<OldContentCopy> copy;
    if (readable >= 0)
        copy.emplace(target.folder, target.name, readable);
    try {
        WriteFromStart(fd, content, path);
    } catch (const FileError&) {
        if (copy) {
            try {
                copy->CopyBackTo(fd, path);
                copy->Remove();
            } catch (const FileError&) {
                // The first error is the one to report; the copy stays.
            }
        }
        throw;
    }
    CutAndFlush(fd, content.Size, path);
    if (copy)
        copy->Remove();
}

// Whether the name of `target` still stands for the file it holds open.
bool StillNamed(const WriteTarget& target, const struct stat& info)
{
    struct stat named;
    return fstatat(target.folder.Fd.Get(), target.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == info.st_dev && named.st_ino == info.st_ino;
}

bool Replace(const std::string& path, const FileContent& content, const SaveHooks& hooks, int turn)
{
    const WithoutCopyCheck& mayWriteWithoutCopy = hooks.MayWriteWithoutCopy;
    WriteTarget target = OpenWriteTarget(path);
    const std::string shown = target.ShownPath();
    const auto mayWriteNow = [&] { return !hooks.MayWriteNow || hooks.MayWriteNow(shown); };
    if (target.existing.Get() < 0) {
        if (!mayWriteNow())
            return false;
        ReplaceByRename(target, content, nullptr);
        return true;
    }
    struct stat info;
    if (fstat(target.existing.Get(), &info) != 0)
        throw FileErrorFor(errno, shown);
    if (S_ISREG(info.st_mode)) {
        // A second saver of the same file waits here: two writes in place
        // would leave one's head and the other's tail, and a rename between
        // another's look at the file and its own would go unseen.
        if (!LockForWriting(target.existing.Get(), shown, LockWait, hooks.WhileWaiting))
            return false;
        if (fstat(target.existing.Get(), &info) != 0)
            throw FileErrorFor(errno, shown);
        // The saver that held the lock put a new file under the name: that one is saved.
        if (!StillNamed(target, info)) {
            if (turn == LongestReplacedChain)
                throw FileError(FileBeingWritten, 0, EAGAIN);
            target.existing.CloseUnchecked();
            return Replace(path, content, hooks, turn + 1);
        }
    }
    if (!mayWriteNow())
        return false;
    if (!S_ISREG(info.st_mode)) {
        // Nothing to keep in a pipe or a device, and renaming over it would replace the node.
        const int flags = fcntl(target.existing.Get(), F_GETFL);
        if (flags < 0 || fcntl(target.existing.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
            throw FileErrorFor(errno, shown);
        content.WriteTo(target.existing.Get(), shown);
        target.existing.Close(shown);
        return true;
    }
    // A rename would split a hard link, or hand the file to the saver.
    if (info.st_nlink == 1 && ReplaceByRename(target, content, &info)) {
        target.existing.Close(shown);
        return true;
    }
    Descriptor readable(
        openat(target.folder.Fd.Get(), target.name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
    struct stat readableInfo;
    if (readable.Get() >= 0 &&
        (fstat(readable.Get(), &readableInfo) != 0 || !IdentityOf(readableInfo).SameFile(IdentityOf(info))))
        readable.CloseUnchecked();  // not the file being written
    if (readable.Get() < 0 && mayWriteWithoutCopy && !mayWriteWithoutCopy(shown))
        return false;
    WriteInPlace(target, readable.Get(), content);
    // The kernel clears the set-ID bits at a write by anyone but an
    // administrator; the file's owner may set them again.
    struct stat written;
    if (fstat(target.existing.Get(), &written) == 0 && (written.st_mode & 07777) != (info.st_mode & 07777) &&
        written.st_uid == geteuid())
        fchmod(target.existing.Get(), info.st_mode & 07777);
    readable.CloseUnchecked();
    target.existing.Close(shown);
    return true;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view content, const WithoutCopyCheck& mayWriteWithoutCopy)
{
    return ReplaceFile(path, Bytes(content), mayWriteWithoutCopy);
}

bool ReplaceFile(const std::string& path, const FileContent& content, const WithoutCopyCheck& mayWriteWithoutCopy)
{
    return Replace(path, content, {mayWriteWithoutCopy, {}, {}}, 0);
}

bool ReplaceFile(const std::string& path, std::string_view content, const SaveHooks& hooks)
{
    return Replace(path, Bytes(content), hooks, 0);
}

}  // namespace sekiran
