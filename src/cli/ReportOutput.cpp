#include "cli/ReportOutput.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "cli/FileMessage.h"
#include "cli/ReportWriteError.h"
#include "files/FileError.h"
#include "files/FileIdentity.h"
#include "files/ReplaceFile.h"
#include "files/WriteAll.h"

namespace sekiran {

namespace {

// Enough to keep the system calls few, small beside the grading's own memory.
constexpr std::size_t BufferSize = 64 * 1024;

bool IsStandardOutput(const struct stat& file)
{
    struct stat out;
    return fstat(STDOUT_FILENO, &out) == 0 && IdentityOf(out).SameFile(IdentityOf(file));
}

// An unnamed file for the bytes that wait for the head: nothing is left
// behind when the runner is killed. Throws ReportWriteError naming the folder.
int OpenSpool()
{
    const char* folder = getenv("TMPDIR");
    if (!folder || !*folder)
        folder = "/tmp";
    int fd = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::string name = std::string(folder) + "/.sekiran-report-XXXXXX";
        fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            throw ReportWriteError(AboutFile(folder, ErrorText(FileErrorFor(errno, folder))));
        unlink(name.c_str());
    }
    return fd;
}

// Copies `size` bytes of `from`, from its start, to the offset of `to`.
void CopySpool(int from, std::uint64_t size, int to, const std::string& shownPath)
{
    std::vector<char> chunk(BufferSize);
    for (std::uint64_t done = 0; done < size;) {
        const ssize_t count = pread(from, chunk.data(), chunk.size(), static_cast<off_t>(done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            throw FileErrorFor(count < 0 ? errno : EIO, shownPath);
        WriteAll(to, std::string_view(chunk.data(), static_cast<std::size_t>(count)), shownPath);
        done += static_cast<std::uint64_t>(count);
    }
}

}  // namespace

ReportOutput::Kind ReportOutput::KindOf(const std::string& name)
{
    if (name == "-")
        return Kind::StandardOutput;
    struct stat file;
    if (stat(name.c_str(), &file) != 0)
        return Kind::File;
    if (IsStandardOutput(file))
        return Kind::StandardOutput;
    return S_ISREG(file.st_mode) || S_ISDIR(file.st_mode) ? Kind::File : Kind::Stream;
}

ReportOutput::ReportOutput(std::string name, bool inOrder) : name_(std::move(name)), kind_(KindOf(name_))
{
    buffer_.reserve(BufferSize);
    if (kind_ == Kind::StandardOutput) {
        destination_ = STDOUT_FILENO;
    } else if (kind_ == Kind::Stream) {
        // O_NONBLOCK: a pipe without a reader fails now rather than hanging.
        stream_.Reset(open(name_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        const int flags = stream_.Get() < 0 ? -1 : fcntl(stream_.Get(), F_GETFL);
        if (flags < 0 || fcntl(stream_.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
            Fail(FileErrorFor(errno, name_));
        destination_ = stream_.Get();
    }
    if (kind_ == Kind::File || !inOrder)
        spool_.Reset(OpenSpool());
}

void ReportOutput::Fail(const FileError& error) const
{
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
    const int to = spool_.Get() >= 0 ? spool_.Get() : destination_;
    try {
        WriteAll(to, buffer_, name_);
    } catch (const FileError& error) {
        Fail(error);
    }
    if (spool_.Get() >= 0)
        spoolSize_ += buffer_.size();
    buffer_.clear();
}

void ReportOutput::Finish(std::string_view head)
{
    Drain();
    try {
        if (kind_ == Kind::File) {
            // The head and the spooled bytes, as the safe save writes them.
            const int spool = spool_.Get();
            const std::uint64_t size = spoolSize_;
            ReplaceReportFile(name_, {head.size() + size, [head, spool, size](int fd, const std::string& shownPath) {
                                          WriteAll(fd, head, shownPath);
                                          CopySpool(spool, size, fd, shownPath);
                                      }});
            return;
        }
        WriteAll(destination_, head, name_);
        if (spool_.Get() >= 0)
            CopySpool(spool_.Get(), spoolSize_, destination_, name_);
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
    } catch (const FileError& error) {
        throw ReportWriteError(AboutFile(path, ErrorText(error)));
    }
}

}  // namespace sekiran
