#pragma once

#include <string>

#include "machine/Errors.h"

namespace sekiran {

// A failed open, read, end test, write and close of a program file. The
// message is one of the fixed texts ("ファイルが見つかりません", ...,
// "I/O エラー (%d)" with the errno number).
class FileError : public SekiranError {
public:
    explicit FileError(const std::string& message, int errorNumber = 0, int cause = 0)
        : SekiranError(message), errorNumber_(errorNumber), cause_(cause ? cause : errorNumber)
    {}
    // The errno value behind "I/O エラー (%d)", 0 for a failure with a text of its own.
    int ErrorNumber() const { return errorNumber_; }
    // The errno value the failure came from, whatever its text; 0 when none did.
    int Cause() const { return cause_; }

private:
    int errorNumber_;
    int cause_;
};

// The error for `errorNumber` (an errno value) from an operation on `path`.
// A missing file whose folder is missing too is an invalid name.
FileError FileErrorFor(int errorNumber, const std::string& path);

// The system's own text for the failure (strerror in the C locale, which is
// ASCII whatever the terminal's encoding), or its message when no errno
// value is behind it.
std::string SystemReason(const FileError& error);

}  // namespace sekiran
