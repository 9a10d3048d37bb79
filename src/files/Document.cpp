#include "files/Document.h"

#include <sys/stat.h>

#include <utility>
#include <vector>

#include "files/OldContentCopy.h"
#include "files/ProgramFile.h"

namespace sekiran {

namespace {

// Whether anything, even a dangling link, stands at `path`.
bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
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
    if (const std::vector<std::string> copies = LeftCopiesOf(path); !copies.empty()) {
        switch (screen_.AskOpenLeftCopy(path, copies.front())) {
        case SaveAnswer::Yes: path = copies.front(); break;
        case SaveAnswer::No: break;
        case SaveAnswer::Cancel: return;
        }
    }
    Clear();
    SetFileName(std::move(path));
    // Before reading: a change made while it is read is a change since.
    known_ = IdentityOf(fileName_);
    try {
        wholeFile_ = LoadProgram(program_, fileName_);
    } catch (...) {
        // Lines read before the failure are no reason to write over the
        // file; a name with no file behind it has nothing to lose.
        wholeFile_ = !Exists(fileName_);
        throw;
    }
    modified_ = false;
}

void Document::Save()
{
    if (!modified_)
        return;
    if (fileName_ == NoFile || !wholeFile_) {
        SaveAs();
        return;
    }
    // A file that is gone has nothing of another program's to lose.
    const std::optional<FileIdentity> now = IdentityOf(fileName_);
    if (known_ && now && now->Exists && *now != *known_ && !screen_.AskOverwriteChanged(fileName_))
        return;
    Write();
}

void Document::Write()
{
    const auto askWithoutCopy = [this](const std::string& path) { return screen_.AskWriteWithoutCopy(path); };
    if (!SaveProgram(program_, fileName_, askWithoutCopy))
        return;
    known_ = IdentityOf(fileName_);
    modified_ = false;
}

void Document::SaveAs()
{
    std::optional<std::string> path = screen_.ChooseSavePath();
    if (!path)
        return;
    SetFileName(std::move(*path));
    Write();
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
