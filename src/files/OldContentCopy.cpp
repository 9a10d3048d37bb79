#include "files/OldContentCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include "files/NewFile.h"
#include "files/StateFolder.h"
#include "files/WriteAll.h"

namespace sekiran {

namespace {

constexpr const char* CopySuffix = ".sekiran-old";
constexpr std::size_t LongestName = 255;

}  // namespace

OldContentCopy::OldContentCopy(const Folder& folder, const std::string& name, std::string_view bytes)
{
    const std::string besideStem = "." + name;
    if (besideStem.size() + std::string_view(CopySuffix).size() + 8 <= LongestName &&
        faccessat(folder.Fd.Get(), ".", W_OK | X_OK, AT_EACCESS) == 0) {
        try {
            WriteInto(folder, besideStem, bytes);
            return;
        } catch (const FileError&) {
            // A full disk or a quota beside the file: the user's own folder may still take it.
        }
    }
    stateFolder_.emplace(OpenStateFolder());
    WriteInto(*stateFolder_, NameTellingPath(folder.PathOf(name), CopySuffix), bytes);
}

void OldContentCopy::WriteInto(const Folder& folder, const std::string& stem, std::string_view bytes)
{
    // Readable by the saver alone, whoever may read the file itself.
    NewFile file(folder, 0600);
    WriteAll(file.Get(), bytes, file.ShownPath());
    FlushFile(file.Get(), file.ShownPath());
    name_ = file.LinkAsFree(stem, CopySuffix);
    file.Close();
    folder.Flush();
    folder_ = &folder;
    path_ = folder.PathOf(name_);
}

void OldContentCopy::Remove()
{
    // A copy that stays behind costs room, not data: the save has succeeded.
    if (folder_)
        unlinkat(folder_->Fd.Get(), name_.c_str(), 0);
    folder_ = nullptr;
}

}  // namespace sekiran
