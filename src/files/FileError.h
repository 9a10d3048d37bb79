#pragma once

#include <string>

#include "machine/Errors.h"

namespace sekiran {

// A failed open, read, end test, write or close of a program file. The
// message is one of the fixed texts ("ファイルが見つかりません", ...,
// "I/O エラー (%d)" with the errno number).
class FileError : public SekiranError {
public:
    using SekiranError::SekiranError;
};

}  // namespace sekiran
