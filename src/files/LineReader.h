#pragma once

#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <string>
#include "files/AlignedBuffer.h"
#include "files/RegularFile.h"

namespace sekiran {

// Reads the text lines of a program file: a line ends at CR, and one LF
// directly after that CR belongs to the line end; an LF anywhere else is an
// ordinary byte. A file in which no CR comes before its end, as Linux
// editors write them, has its lines end at each LF instead. The byte 0x1A
// ends the file wherever it stands, as does the physical end. Every failure
// throws FileError.
class LineReader {
public:
    static constexpr std::size_t BufferSize = 1 << 18;
    // Lines held while it is not yet known whether LF ends them: the table's
    // 255 and one more, which tells that the file goes on.
    static constexpr std::size_t HeldLines = 256;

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
    // From the start of the file up to its first CR or its end: which byte
    // ends the lines, and the first of them (the LF lines up to HeldLines).
    void FindLineEndByte(std::size_t keep);
    // After the CR or LF that ended a line: one LF after a CR belongs to it.
    void SkipLineEnd();
    // Lines past the held ones are read again from where they start.
    void ResumeAfterHeldLines();

    RegularFile file_;
    AlignedBuffer buffer_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    bool physicalEnd_ = false;
    // '\0' until FindLineEndByte has looked.
    char lineEnd_ = '\0';
    std::deque<std::string> held_;
    // Where the first line that was not held starts, if there is one.
    off_t resumeOffset_ = -1;
};

}  // namespace sekiran
