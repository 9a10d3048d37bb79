#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace sekiran {

// A regular file open for reading, read in chunks. Anything else is refused
// before it is read: a pipe would wait for a writer and a device may never
// end. Every failure throws FileError.
class RegularFile {
public:
    explicit RegularFile(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // Up to `size` bytes into `buffer`; 0 at the end of the file.
    std::size_t Read(char* buffer, std::size_t size);
    // The next Read starts `offset` bytes from the start of the file.
    void Seek(off_t offset);
    void Close();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace sekiran
