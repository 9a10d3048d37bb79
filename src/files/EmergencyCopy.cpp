#include "files/EmergencyCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>

#include "files/LeftEmergencyCopies.h"
#include "files/NewFile.h"
#include "files/PathName.h"
#include "files/ProgramFile.h"
#include "files/StateFolder.h"
#include "files/WriteAll.h"

namespace sekiran {

namespace {

std::string LocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

}  // namespace

std::string WriteEmergencyCopy(const ProgramTable& program, const std::string& fileName)
{
    const std::string time = "." + LocalTime();
    // A program with no file yet is named as the window names it ("New.sek").
    const std::string stem =
        (fileName.find('/') == std::string::npos ? fileName : NameTellingPath(fileName, time + "-99.sek")) + time;
    const Folder folder = OpenStateFolder();
    try {
        NewFile file(folder, 0600);
        if (fileName.find('/') != std::string::npos)
            RecordPathOf(file.Get(), fileName);
        WriteAll(file.Get(), ProgramText(program), file.ShownPath());
        FlushFile(file.Get(), file.ShownPath());
        const std::string linked = file.LinkAsFree(stem, ".sek");
        file.Close();
        folder.Flush();
        return folder.PathOf(linked);
    } catch (const FileError& error) {
        throw StateFolderError(error);
    }
}

}  // namespace sekiran

namespace sekiran {

void RemoveEmergencyCopy(const std::string& path) noexcept
{
    // One left behind is a stale copy, no loss: the program is settled.
    unlink(path.c_str());
}

}  // namespace sekiran

namespace sekiran {

std::optional<std::string> PathCopyWasMadeFor(const std::string& copy)
{
    const Descriptor folder(open(FolderOf(copy).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0)
        return std::nullopt;
    if (std::optional<std::string> recorded = RecordedPath(folder.Get(), NameOf(copy)))
        return recorded;
    std::string stem = NameOf(copy);
    constexpr std::string_view oldSuffix = ".sekiran-old";
    if (const std::optional<std::string_view> emergency = EmergencyCopyStem(stem))
        stem = std::string(*emergency);
    else if (stem.size() > oldSuffix.size() &&
             stem.compare(stem.size() - oldSuffix.size(), oldSuffix.size(), oldSuffix) == 0)
        stem.erase(stem.size() - oldSuffix.size());
    return PathToldBy(stem);
}

}  // namespace sekiran
