#pragma once

#include <string>

#include "machine/Errors.h"

namespace sekiran {

// A failed open, read, end test, write and close of a program file. The
// message is one of the fixed texts ("ファイルが見つかりません", ...,
// "I/O エラー (%d)" with the errno number).
class FileError : public SekiranError {
public:
    explicit FileError(const std::string& message, int errorNumber = 0)
        : SekiranError(message), errorNumber_(errorNumber)
    {
    }
    // The errno value behind "I/O エラー (%d)", 0 for a failure with a text of its own.
    int ErrorNumber() const { return errorNumber_; }

private:
    int errorNumber_;
};

// The error for `errorNumber` (an errno value) from an operation on `path`.
// A missing file whose folder is missing too is an invalid name.
FileError FileErrorFor(int errorNumber, const std::string& path);

// The folder part of a platform path: "." when it has no '/'.
std::string FolderOf(const std::string& path);

}  // namespace sekiran
