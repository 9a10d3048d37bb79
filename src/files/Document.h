#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "files/DocumentScreen.h"
#include "files/FileIdentity.h"
#include "machine/ProgramTable.h"

namespace sekiran {

// The program table as a document: its file, its title and whether it has
// changed since it was last loaded, saved or discarded.
class Document {
public:
    // The file name that means "no file".
    static constexpr const char* NoFile = "New.sek";

    // Starts as "New.sek", unchanged; nothing is shown until a file name is set.
    Document(ProgramTable& program, DocumentScreen& screen);

    const std::string& FileName() const { return fileName_; }
    bool Modified() const { return modified_; }
    void SetModified(bool on) { modified_ = on; }
    // A name of the document's own choosing: no file of it has been read
    // yet. The screen shows it as the program's title.
    void SetFileName(std::string path);

    // A user's edit of a program cell: sets the text and, when that changes it,
    // marks the document changed.
    void EditText(int line, Field field, std::string text);
    // A character typed into the program grid: marks the document changed.
    void CharacterTyped() { modified_ = true; }
    // Insert and delete at a line; both mark the document changed.
    void InsertLine(int line);
    void DeleteLine(int line);

    // The File menu's commands. A failed read or write throws FileError (or
    // OverflowError from reading) and ends the command where it stands.
    // After an Open that did not take the whole file as it stands, the table
    // holds only part of it: the first Save then asks for a name, as Save As.
    // Save asks before it writes over a file that another program has
    // changed since the document last read or wrote it (asked again once the
    // save holds the file, when another save has written it meanwhile), and
    // before it writes over one of which no copy can be kept. Open offers
    // the copy that an interrupted save left of the chosen file, when there
    // is one; taken, its content is the file's, changed, and the copy goes
    // once Save has written the file. A file opened from the state folder
    // (an emergency copy) is changed too, and its first Save asks for a
    // name, offering the path it was made for.
    void New();
    void Open();
    // Open with its file already chosen (a file dropped on the window).
    void OpenFile(std::string path);
    void Save();
    void SaveAs();
    // Before the program is given up (New, Open, closing, the session's
    // end): the save question when it has changed. Yes saves, No discards
    // the changes (Modified off, the table as it is). True when nothing
    // changed is left unsaved.
    bool ConfirmDiscard();
    // The check before the window closes: true when it may close. When the
    // save it asks for fails it throws, and the window stays open.
    bool CloseQuery();

private:
    // No file and an empty table, as at start.
    void Clear();
    // Writes the table to FileName and remembers the file it wrote; nothing
    // when the question before a write without a copy was answered No, or
    // when `mayWriteNow`, asked once the save holds the file, says no.
    void Write(const std::function<bool(const std::string& path)>& mayWriteNow);

    ProgramTable& program_;
    DocumentScreen& screen_;
    std::string fileName_;
    bool modified_ = false;
    // Off while FileName is a file that the table holds only part of.
    bool wholeFile_ = true;
    // The file at FileName as the document last read or wrote it (no file
    // when there was none to read); nothing when it is not known.
    std::optional<FileIdentity> known_;
    // The left copy whose content the table took as its file's, and that
    // file: the copy goes once that file is saved.
    std::optional<std::pair<std::string, std::string>> recovered_;
    // Set while FileName is a file in the state folder: Save asks for a
    // name, offering this path (empty when none is known).
    std::optional<std::string> offeredName_;
};

}  // namespace sekiran
