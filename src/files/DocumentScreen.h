#pragma once

#include <optional>
#include <string>

#include "files/OldContentCopy.h"

namespace sekiran {

enum class SaveAnswer { Yes, No, Cancel };

// What the document asks of the screen.
class DocumentScreen {
public:
    virtual ~DocumentScreen() = default;
    // The program table's title panel shows the document's file (a
    // platform path, or "New.sek" when there is none).
    virtual void ShowFileName(const std::string& fileName) = 0;
    // "現在のプログラムを保存しますか": Yes, No, or Cancel (also Esc and the close box).
    virtual SaveAnswer AskSave() = 0;
    // Before Save writes over `fileName` (a platform path), which another
    // program has changed since it was last read or written: true to write.
    virtual bool AskOverwriteChanged(const std::string& fileName) = 0;
    // Before a save writes over `fileName` in place where no copy of its old
    // content can be kept (it may be written but not read), so that a crash
    // in the write would lose it: true to write.
    virtual bool AskWriteWithoutCopy(const std::string& fileName) = 0;
    // Open found `copy`, the whole old content of `fileName` that an
    // interrupted save left behind: Yes loads the copy's content as the
    // file's, No the file, Cancel neither. The default answer never loads a
    // copy older than the file.
    virtual SaveAnswer AskOpenLeftCopy(const std::string& fileName, const LeftCopy& copy) = 0;
    // While a save waits for another save of `fileName` to let go of it,
    // again and again until it may write: the screen takes its events
    // meanwhile. False when the user gives the save up.
    virtual bool WaitForOtherSave(const std::string& fileName)
    {
        (void)fileName;
        return true;
    }
    // After a save that may have waited, whatever its end.
    virtual void OtherSaveWaitOver() {}
    // The open and save dialogs: a platform path, or nothing when cancelled.
    // The save dialog offers `offered` when it is not empty.
    virtual std::optional<std::string> ChooseOpenPath() = 0;
    virtual std::optional<std::string> ChooseSavePath(const std::string& offered) = 0;
    // After New has emptied the program table: the program grid's current
    // cell moves to line 1, operation.
    virtual void ProgramCleared() = 0;
};

}  // namespace sekiran
