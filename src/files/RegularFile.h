#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "files/Descriptor.h"

namespace sekiran {

// A regular file open for reading, read in chunks. Anything else is refused
// before it is read: a pipe would wait for a writer and a device may never
// end. Every failure throws FileError.
class RegularFile {
public:
    explicit RegularFile(const std::string& path);

    // Up to `size` bytes into `buffer`; 0 at the end of the file.
    std::size_t Read(char* buffer, std::size_t size);
    // The next Read starts `offset` bytes from the start of the file.
    void Seek(off_t offset);
    void Close();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    // Only failure paths leave it open for the destructor; their error is already on its way.
    Descriptor fd_;
};

}  // namespace sekiran
