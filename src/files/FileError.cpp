#include "files/FileError.h"

#include <locale.h>
#include <string.h>
#include <sys/stat.h>

#include <cerrno>

#include "files/PathName.h"

namespace sekiran {

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string SystemReason(const FileError& error)
{
    if (error.Cause() == 0)
        return error.what();
    static const locale_t plain = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strerror_l(error.Cause(), plain);
}

FileError FileErrorFor(int errorNumber, const std::string& path)
{
    switch (errorNumber) {
    case ENOENT:
        if (IsFolder(FolderOf(path)))
            return FileError("ファイルが見つかりません", 0, errorNumber);
        [[fallthrough]];
    case ENOTDIR: return FileError("不正なファイル名です", 0, errorNumber);
    case EMFILE:
    case ENFILE: return FileError("オープンしたファイルが多すぎます", 0, errorNumber);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return FileError("ファイルへのアクセスが拒否されました", 0, errorNumber);
    default: return FileError("I/O エラー (" + std::to_string(errorNumber) + ")", errorNumber);
    }
}

}  // namespace sekiran
