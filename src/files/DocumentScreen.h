#pragma once

#include <optional>
#include <string>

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
    // interrupted save left behind: Yes opens the copy instead, No the file,
    // Cancel neither.
    virtual SaveAnswer AskOpenLeftCopy(const std::string& fileName, const std::string& copy) = 0;
    // The open and save dialogs: a platform path, or nothing when cancelled.
    virtual std::optional<std::string> ChooseOpenPath() = 0;
    virtual std::optional<std::string> ChooseSavePath() = 0;
    // After New has emptied the program table: the program grid's current
    // cell moves to line 1, operation.
    virtual void ProgramCleared() = 0;
};

}  // namespace sekiran
