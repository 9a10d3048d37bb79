#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "files/RegularFile.h"

namespace sekiran {

// Reads the text lines of a program file: a line ends at CR, and one LF
// directly after that CR belongs to the line end; an LF anywhere else is an
// ordinary byte. The byte 0x1A ends the file wherever it stands, as does the
// physical end. Every failure throws FileError.
class LineReader {
public:
    static constexpr std::size_t BufferSize = 1 << 18;

    explicit LineReader(const std::string& path, std::size_t bufferSize = BufferSize);

    // Reads ahead as far as needed to tell.
    bool AtEnd();
    // The next line without its end. The line is read whole, but only its
    // first `keep` bytes are returned.
    std::string ReadLine(std::size_t keep);
    // Once AtEnd: whether the file goes on after the 0x1A that ended it.
    bool BytesAfterEnd();
    void Close();

private:
    bool Fill();

    RegularFile file_;
    std::vector<char> buffer_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    bool physicalEnd_ = false;
};

}  // namespace sekiran
