#include "files/Document.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "files/EmergencyCopy.h"
#include "files/OldContentCopy.h"
#include "files/ProgramFile.h"
#include "files/ReplaceFile.h"
#include "files/StateFolder.h"

namespace sekiran {

namespace {

// Whether anything, even a dangling link, stands at `path`.
bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Whether the file is not as `before` saw it; a file that is gone has
// nothing of another program's to lose.
bool ChangedSince(const std::optional<FileIdentity>& before, const std::optional<FileIdentity>& now)
{
    return before && now && now->Exists && *now != *before;
}

}  // namespace

Document::Document(ProgramTable& program, DocumentScreen& screen)
    : program_(program), screen_(screen), fileName_(NoFile)
{}

void Document::SetFileName(std::string path)
{
    fileName_ = std::move(path);
    known_.reset();
    screen_.ShowFileName(fileName_);
}

void Document::EditText(int line, Field field, std::string text)
{
    if (program_.Text(line, field) == text)
        return;
    program_.SetText(line, field, std::move(text));
    modified_ = true;
}

void Document::InsertLine(int line)
{
    program_.InsertLine(line);
    modified_ = true;
}

void Document::DeleteLine(int line)
{
    program_.DeleteLine(line);
    modified_ = true;
}

bool Document::ConfirmDiscard()
{
    if (!modified_)
        return true;
    switch (screen_.AskSave()) {
    case SaveAnswer::Yes:
        Save();  // Modified goes off only when the save is carried out
        break;
    case SaveAnswer::No: modified_ = false; break;
    case SaveAnswer::Cancel: break;
    }
    return !modified_;
}

void Document::Clear()
{
    SetFileName(NoFile);
    wholeFile_ = true;
    recovered_.reset();
    offeredName_.reset();
    program_.ClearProgram();
    screen_.ProgramCleared();
}

void Document::New()
{
    if (ConfirmDiscard())
        Clear();
}

void Document::Open()
{
    if (std::optional<std::string> path = screen_.ChooseOpenPath())
        OpenFile(std::move(*path));
}

void Document::OpenFile(std::string path)
{
    if (!ConfirmDiscard())
        return;
    std::optional<std::string> copy;
    if (const std::vector<LeftCopy> copies = LeftCopiesOf(path); !copies.empty()) {
        switch (screen_.AskOpenLeftCopy(path, copies.front())) {
        case SaveAnswer::Yes: copy = copies.front().Path; break;
        case SaveAnswer::No: break;
        case SaveAnswer::Cancel: return;
        }
    }
    Clear();
    SetFileName(std::move(path));
    // Before reading: a change made while it is read is a change since.
    known_ = IdentityOf(fileName_);
    if (copy) {
        // Not yet the file's content on disk: Save puts it there through the safe save.
        modified_ = true;
        recovered_.emplace(*copy, fileName_);
    } else if (InStateFolder(fileName_)) {
        // Unsaved work of a file elsewhere: written back into the state folder it would stay lost there.
        modified_ = true;
        offeredName_ = PathCopyWasMadeFor(fileName_).value_or("");
    }
    try {
        wholeFile_ = LoadProgram(program_, copy.value_or(fileName_));
    } catch (...) {
        // Lines read before the failure are no reason to write over the
        // file; a name with no file behind it has nothing to lose.
        wholeFile_ = !copy && !Exists(fileName_);
        throw;
    }
}

void Document::Save()
{
    if (!modified_)
        return;
    if (fileName_ == NoFile || !wholeFile_ || offeredName_) {
        SaveAs();
        return;
    }
    const std::optional<FileIdentity> now = IdentityOf(fileName_);
    if (ChangedSince(known_, now) && !screen_.AskOverwriteChanged(fileName_))
        return;
    // Again once the save holds the file: another save may have written it while this one waited.
    Write([this, agreed = now](const std::string&) {
        return !ChangedSince(agreed, IdentityOf(fileName_)) || screen_.AskOverwriteChanged(fileName_);
    });
}

void Document::Write(const std::function<bool(const std::string& path)>& mayWriteNow)
{
    SaveHooks hooks;
    // The box of a wait goes before any question.
    hooks.MayWriteWithoutCopy = [this](const std::string& path) {
        screen_.OtherSaveWaitOver();
        return screen_.AskWriteWithoutCopy(path);
    };
    hooks.MayWriteNow = [this, &mayWriteNow](const std::string& path) {
        screen_.OtherSaveWaitOver();
        return !mayWriteNow || mayWriteNow(path);
    };
    hooks.WhileWaiting = [this] { return screen_.WaitForOtherSave(fileName_); };
    bool written = false;
    try {
        written = ReplaceFile(fileName_, ProgramText(program_), hooks);
    } catch (...) {
        screen_.OtherSaveWaitOver();
        throw;
    }
    screen_.OtherSaveWaitOver();
    if (!written)
        return;
    known_ = IdentityOf(fileName_);
    modified_ = false;
    if (recovered_ && recovered_->second == fileName_) {
        // The file holds the copy's content, or newer: the copy has done its work.
        unlink(recovered_->first.c_str());
        recovered_.reset();
    }
}

void Document::SaveAs()
{
    std::optional<std::string> path = screen_.ChooseSavePath(offeredName_.value_or(""));
    if (!path)
        return;
    offeredName_.reset();
    SetFileName(std::move(*path));
    Write({});
    wholeFile_ = true;
}

bool Document::CloseQuery()
{
    if (!ConfirmDiscard())
        return false;
    Clear();
    return true;
}

}  // namespace sekiran
