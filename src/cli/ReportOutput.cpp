#include "cli/ReportOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "cli/FileMessage.h"
#include "cli/ReportWriteError.h"
#include "files/FileError.h"
#include "files/FileIdentity.h"
#include "files/Folder.h"
#include "files/NewFile.h"
#include "files/ReplaceFile.h"
#include "files/WriteAll.h"
#include "files/WriteTarget.h"

namespace sekiran {

namespace {

// Enough to keep the system calls few, small beside the grading's own memory.
constexpr std::size_t BufferSize = 64 * 1024;

bool IsStandardOutput(const struct stat& file)
{
    struct stat out;
    return fstat(STDOUT_FILENO, &out) == 0 && IdentityOf(out).SameFile(IdentityOf(file));
}

// The folder of the bytes that wait for the head.
std::string SpoolFolder()
{
    const char* folder = getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// A failure of the spool, named after its folder whoever meets it.
class SpoolError : public FileError {
public:
    SpoolError(const FileError& error, std::string folder) : FileError(error), folder_(std::move(folder)) {}
    std::string Message() const { return AboutFile(folder_, ErrorText(*this)); }

private:
    std::string folder_;
};

// A file of no name for the bytes that wait for the head, so nothing is left
// behind when the runner is killed; where the file system has no such files,
// one whose name the next run's sweep of stale temporary files takes, and
// which goes at once. Throws SpoolError.
Descriptor OpenSpool(const std::string& folder)
{
    try {
        const Folder opened = OpenFolder(AT_FDCWD, folder, folder);
        NewFile file(opened, 0600);
        Descriptor spool(dup(file.Get()));
        if (spool.Get() < 0)
            throw FileErrorFor(errno, folder);
        return spool;
    } catch (const FileError& error) {
        throw SpoolError(error, folder);
    }
}

// Copies `size` bytes of the spool, from its start, to the offset of `to`.
void CopySpool(int from, const std::string& spoolFolder, std::uint64_t size, int to, const std::string& shownPath)
{
    std::vector<char> chunk(BufferSize);
    for (std::uint64_t done = 0; done < size;) {
        const ssize_t count = pread(from, chunk.data(), chunk.size(), static_cast<off_t>(done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            throw SpoolError(FileErrorFor(count < 0 ? errno : EIO, spoolFolder), spoolFolder);
        WriteAll(to, std::string_view(chunk.data(), static_cast<std::size_t>(count)), shownPath);
        done += static_cast<std::uint64_t>(count);
    }
}

}  // namespace

ReportOutput::Kind ReportOutput::KindOf(const std::string& name)
{
    if (name == "-")
        return Kind::StandardOutput;
    // Links are followed only as the safe save follows them; one it would
    // refuse makes a file, which the save then refuses.
    try {
        const WriteTarget target = LookUpWriteTarget(name);
        if (!target.info)
            return Kind::File;
        if (IsStandardOutput(*target.info))
            return Kind::StandardOutput;
        return S_ISREG(target.info->st_mode) || S_ISDIR(target.info->st_mode) ? Kind::File : Kind::Stream;
    } catch (const FileError&) {
        return Kind::File;
    }
}

ReportOutput::ReportOutput(std::string name, bool inOrder) : name_(std::move(name)), kind_(KindOf(name_))
{
    buffer_.reserve(BufferSize);
    if (kind_ == Kind::StandardOutput) {
        destination_ = STDOUT_FILENO;
    } else if (kind_ == Kind::Stream) {
        try {
            WriteTarget target = OpenWriteTarget(name_);
            if (!target.info || S_ISREG(target.info->st_mode)) {
                kind_ = Kind::File;  // replaced by a file since it was looked at
            } else {
                stream_ = std::move(target.existing);
                // Opened without waiting, so that a pipe without a reader fails now; written waiting.
                const int flags = fcntl(stream_.Get(), F_GETFL);
                if (flags < 0 || fcntl(stream_.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
                    throw FileErrorFor(errno, name_);
                destination_ = stream_.Get();
            }
        } catch (const FileError& error) {
            Fail(error);
        }
    }
    if (kind_ == Kind::File || !inOrder) {
        spoolFolder_ = SpoolFolder();
        try {
            spool_ = OpenSpool(spoolFolder_);
        } catch (const SpoolError& error) {
            throw ReportWriteError(error.Message());
        }
    }
}

void ReportOutput::Fail(const FileError& error) const
{
    if (const auto* spool = dynamic_cast<const SpoolError*>(&error))
        throw ReportWriteError(spool->Message());
    if (kind_ == Kind::StandardOutput)
        throw ReportWriteError(OutputWriteFailed);
    throw ReportWriteError(AboutFile(name_, ErrorText(error)));
}

void ReportOutput::Write(std::string_view bytes)
{
    buffer_ += bytes;
    if (buffer_.size() >= BufferSize)
        Drain();
}

void ReportOutput::Flush()
{
    if (spool_.Get() < 0)
        Drain();
}

void ReportOutput::Drain()
{
    if (buffer_.empty())
        return;
    try {
        if (spool_.Get() >= 0)
            WriteToSpool(buffer_);
        else
            WriteAll(destination_, buffer_, name_);
    } catch (const FileError& error) {
        Fail(error);
    }
    if (spool_.Get() >= 0)
        spoolSize_ += buffer_.size();
    buffer_.clear();
}

void ReportOutput::WriteToSpool(std::string_view bytes)
{
    try {
        WriteAll(spool_.Get(), bytes, spoolFolder_);
    } catch (const FileError& error) {
        throw SpoolError(error, spoolFolder_);
    }
}

void ReportOutput::Finish(std::string_view head)
{
    Drain();
    try {
        if (kind_ == Kind::File) {
            // The head and the spooled bytes, as the safe save writes them.
            const int spool = spool_.Get();
            const std::uint64_t size = spoolSize_;
            const std::string& folder = spoolFolder_;
            ReplaceReportFile(name_,
                              {head.size() + size, [head, spool, &folder, size](int fd, const std::string& shownPath) {
                                   WriteAll(fd, head, shownPath);
                                   CopySpool(spool, folder, size, fd, shownPath);
                               }});
            return;
        }
        WriteAll(destination_, head, name_);
        if (spool_.Get() >= 0)
            CopySpool(spool_.Get(), spoolFolder_, spoolSize_, destination_, name_);
        if (stream_.Get() >= 0)
            stream_.Close(name_);
    } catch (const FileError& error) {
        Fail(error);
    }
}

void ReplaceReportFile(const std::string& path, const FileContent& content)
{
    try {
        ReplaceFile(path, content, WarnWithoutCopy);
    } catch (const SpoolError& error) {
        throw ReportWriteError(error.Message());
    } catch (const FileError& error) {
        throw ReportWriteError(AboutFile(path, ErrorText(error)));
    }
}

}  // namespace sekiran
