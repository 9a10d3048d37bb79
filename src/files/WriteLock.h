#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace sekiran {

// The message of a save that waited in vain for another save of its file.
inline constexpr const char* FileBeingWritten = "ほかのプログラムがこのファイルに書き込み中です";

// Takes a write lock of the whole open file `fd`, an open file description
// lock, which two descriptors of one process contend for too and which goes
// with the descriptor's close. Waits up to `wait` for another holder to let
// go, then throws FileError(FileBeingWritten). While it waits, `whileWaiting`,
// when given, is called between tries (a window handles its events there);
// when it returns false the wait is given up and LockForWriting returns
// false, the file unlocked. Where the file system has no locks the file is
// left unlocked. Throws FileError.
bool LockForWriting(int fd, const std::string& path, std::chrono::milliseconds wait,
                    const std::function<bool()>& whileWaiting = {});

}  // namespace sekiran
