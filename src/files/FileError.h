#pragma once

#include <string>

#include "machine/Errors.h"

namespace sekiran {

// A failed open, read, end test, write and close of a program file. The
// message is one of the fixed texts ("ファイルが見つかりません", ...,
// "I/O エラー (%d)" with the errno number).
class FileError : public SekiranError {
public:
    using SekiranError::SekiranError;
};

// The error for `errorNumber` (an errno value) from an operation on `path`.
// A missing file whose folder is missing too is an invalid name.
FileError FileErrorFor(int errorNumber, const std::string& path);

// The folder part of a platform path: "." when it has no '/'.
std::string FolderOf(const std::string& path);

}  // namespace sekiran
