#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sekiran {

// What a save writes, when it is too large to hold: its size, and how to
// write it at a descriptor's offset, as often as asked (throws FileError).
struct FileContent {
    std::uint64_t Size = 0;
    std::function<void(int fd, const std::string& shownPath)> WriteTo;
};

// Makes `content` the whole content of the file `path` names, so that a
// failure or a crash leaves the old content whole. Symbolic links, as the
// last part of the path and as folders on it, are followed to the file they
// name, except where the kernel's protection of shared folders would refuse
// to follow them (a link in a sticky folder that anyone may write, owned
// neither by the caller nor by the folder's owner). A pipe or a regular
// file that another user planted in such a folder is refused likewise (see
// OpenWriteTarget).
//
// The content goes to a new file in the same folder, is flushed to disk and
// renamed over the target, when that keeps what the target is: its owner,
// group, permissions, access ACL and extended attributes, and its single
// link. Otherwise (a hard link, another owner's file, a folder that may not
// be written, attributes the new file cannot take) the target is written in
// place, with a whole copy of its old content kept on disk until the new
// content is there (see OldContentCopy), and when the write fails its old
// content is written back. Two saves of one existing file take turns: the
// second waits a while for the first (see LockForWriting and SaveHooks).
//
// Where the file may be written but not read, no copy can be kept:
// `mayWriteWithoutCopy`, when given, is asked first with the file's path;
// when it says no, nothing is written and ReplaceFile returns false.
//
// A target that is not a regular file (a pipe, a device) is written in
// place. An existing target that may not be written fails before anything
// is written. Every file is reached from its folder's descriptor, so any
// path that can be opened can be saved. Throws FileError.
using WithoutCopyCheck = std::function<bool(const std::string& path)>;
bool ReplaceFile(const std::string& path, std::string_view content, const WithoutCopyCheck& mayWriteWithoutCopy = {});
bool ReplaceFile(const std::string& path, const FileContent& content, const WithoutCopyCheck& mayWriteWithoutCopy = {});

// What a window asks and does while it saves. Every save of an existing
// regular file holds its lock (see LockForWriting) from before it looks at
// the file until its content is there, whether it renames or writes in place.
struct SaveHooks {
    WithoutCopyCheck MayWriteWithoutCopy;
    // Called with the file's path once the save holds the lock, just before
    // anything is written: false writes nothing (ReplaceFile returns false).
    // Where another saver held the lock, the file may have changed since
    // the caller last looked.
    std::function<bool(const std::string& path)> MayWriteNow;
    // Called between tries of a lock another saver holds: false gives the
    // save up, nothing written.
    std::function<bool()> WhileWaiting;
};
bool ReplaceFile(const std::string& path, std::string_view content, const SaveHooks& hooks);

}  // namespace sekiran
