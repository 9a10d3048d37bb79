#pragma once

#include <sys/types.h>

#include <string>

#include "files/Descriptor.h"
#include "files/Folder.h"

namespace sekiran {

// A new file in a folder. Where the file system offers unnamed files
// (O_TMPFILE), it has no name until it is linked, so a crash before that
// leaves nothing behind; elsewhere it has a temporary name from the start,
// which a later save into the folder removes once this process is gone.
// Removed unless it has been renamed or linked.
class NewFile {
public:
    // Throws FileError when the folder does not take a new file. `mode` is
    // given to the system as for any new file (the umask applies).
    NewFile(const Folder& folder, mode_t mode);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    int Get() const { return descriptor_.Get(); }
    // For messages: the temporary name, or the folder while it has none.
    std::string ShownPath() const;
    void Close() { descriptor_.Close(ShownPath()); }
    // Gives an unnamed file its temporary name; the descriptor must still be open.
    void Name();
    // Renames the named file over `name` in the folder; returns errno, 0 on success.
    int RenameTo(const std::string& name);
    // Links the file, named or not (then still open), under the first of
    // stem+extension, stem-2+extension, ... that is free, and returns that name.
    std::string LinkAsFree(const std::string& stem, const std::string& extension);

private:
    // Calls `create` with fresh temporary names until one is not taken; it
    // returns < 0 with errno on failure, else a descriptor or 0.
    template <typename Create>
    void CreateNamed(Create create);

    const Folder& folder_;
    std::string name_;
    Descriptor descriptor_;
    bool named_ = false;
    bool done_ = false;
};

}  // namespace sekiran
