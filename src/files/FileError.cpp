#include "files/FileError.h"

#include <sys/stat.h>

#include <cerrno>

namespace sekiran {

std::string FolderOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

FileError FileErrorFor(int errorNumber, const std::string& path)
{
    switch (errorNumber) {
    case ENOENT:
        if (IsFolder(FolderOf(path)))
            return FileError("ファイルが見つかりません");
        [[fallthrough]];
    case ENOTDIR:
        return FileError("不正なファイル名です");
    case EMFILE:
    case ENFILE:
        return FileError("オープンしたファイルが多すぎます");
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return FileError("ファイルへのアクセスが拒否されました");
    default:
        return FileError("I/O エラー (" + std::to_string(errorNumber) + ")", errorNumber);
    }
}

}  // namespace sekiran
