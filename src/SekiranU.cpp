#include "SekiranU.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QMoveEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "files/EmergencyCopy.h"
#include "files/LeftEmergencyCopies.h"
#include "files/ProgramFile.h"
#include "gui/ApplicationTitle.h"
#include "gui/DroppedFile.h"
#include "gui/MemoryGridModel.h"
#include "gui/PastedText.h"
#include "gui/ProgramGridModel.h"
#include "gui/RefreshScheduler.h"
#include "gui/ShiftJisText.h"
#include "gui/ShownText.h"
#include "machine/Errors.h"
#include "screen/ConsoleText.h"
#include "screen/ErrorReportText.h"
#include "screen/ProgramTitle.h"
#include "screen/ScreenTexts.h"
#include "text/ShiftJis.h"
#include "widgets/CaptionPanel.h"
#include "widgets/DialogPopups.h"
#include "widgets/EditingGrid.h"
#include "widgets/MnemonicButton.h"
#include "widgets/RememberingFileDialog.h"
#include "widgets/ScreenCentredMessageBox.h"
#include "widgets/StartLineSpin.h"

namespace sekiran {

namespace {

bool InWidget(const QWidget* widget, const QWidget* container)
{
    return widget && (widget == container || container->isAncestorOf(widget));
}

QString PathText(const std::string& path)
{
    return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
}

}  // namespace

TFormSekiran::TFormSekiran()
    : runControl_(machine_, *this), document_(machine_.Program, *this),
      refresh_(new RefreshScheduler([this] { RefreshFromMachine(); }, this)), processEnd_([](int signalNumber) {
          std::signal(signalNumber, SIG_DFL);
          std::raise(signalNumber);
          _exit(128 + signalNumber);
      })
{
    // Here, not at a cell's first paint, where a failure would unwind through Qt.
    OpenShiftJis();
    BuildWindow();
    WireGrids();

    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { Guarded([this, now] { FocusChanged(now); }); });

    // Lets a run's yield leave the widgets behind the machine until an event arrives.
    qApp->installEventFilter(this);

    Guarded([this] { FormCreate(); });
    ButtonClose->setFocus();
}

TFormSekiran::~TFormSekiran()
{
    // The children are deleted after this body, and their focus goes as they do.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    qApp->removeEventFilter(this);
}

template <class Handler>
void TFormSekiran::Guarded(Handler&& handler)
{
    refresh_->HandlerBegins();
    try {
        handler();
    } catch (const std::exception& error) {
        // SekiranError and anything else the standard library throws: Qt is
        // built without exception tables, so nothing may unwind through it.
        ShowErrorReport(error.what());
    }
    RemoveSettledCopies();
    refresh_->HandlerEnds();
}

template <class Sender, class Signal>
void TFormSekiran::Wire(Sender* sender, Signal signal, void (TFormSekiran::*handler)())
{
    connect(sender, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
}

void TFormSekiran::WireClick(QAbstractButton* button, EventHandler click)
{
    Wire(button, &QAbstractButton::clicked, click);
}

void TFormSekiran::WireClick(QAction* action, EventHandler click)
{
    Wire(action, &QAction::triggered, click);
}

void TFormSekiran::WireGrids()
{
    // A program cell takes no character that its column cannot hold in the
    // file, and no more bytes than the file can give back.
    StringGridProgram->Editor()->SetInsertFilter([this](const QString& inserted, const QString& kept) {
        const Field field = Field(StringGridProgram->Column());
        const std::size_t room = FieldRoom(machine_.Program.Line(StringGridProgram->Row()), field);
        const std::size_t keptBytes = EncodeShiftJis(kept).size();
        return PastedText(field, inserted, room > keptBytes ? room - keptBytes : 0);
    });
    connect(StringGridProgram, &EditingGrid::CharacterTyped, this,
            [this] { Guarded([this] { StringGridProgramKeyPress(); }); });
    connect(StringGridProgram, &EditingGrid::CellEdited, this, [this](int row, int column, const QString& text) {
        Guarded([&] { document_.EditText(row, Field(column), EncodeShiftJis(text)); });
    });
    connect(StringGridMemory, &EditingGrid::CellEdited, this, [this](int row, int, const QString& text) {
        Guarded([&] { machine_.Memory.SetCellText(row, EncodeShiftJis(text)); });
    });
}

int TFormSekiran::RunModal(QDialog& dialog)
{
    refresh_->ModalOpens();
    const int result = dialog.exec();
    CloseDialogPopups(dialog);
    // Without a window manager (Xvfb, offscreen) nothing activates the
    // window again, and its controls would take no keys.
    if (isVisible())
        activateWindow();
    return result;
}

void TFormSekiran::ShowErrorReport(const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), QString::fromStdString(ErrorReportText(message)),
                    QMessageBox::Ok, this);
    RunModal(box);
}

void TFormSekiran::FormCreate()
{
    LayOutAtStart();
    document_.SetFileName(Document::NoFile);
    machine_.Memory.ClearMemory();
    runControl_.EnterStopped();
    runControl_.SetShowProgress(true);
}

void TFormSekiran::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // A window manager moves the window as it puts its frame around it.
    if (event->spontaneous())
        FitFrame();
}

void TFormSekiran::RefreshFromMachine()
{
    RefreshConsole();
    programModel_->Refresh();
    // The line that runs next, where the console shows it.
    StringGridProgram->MarkRow(runControl_.State() == ConsoleState::Ready ? machine_.GyouNo() : 0);
    memoryModel_->Refresh();
}

void TFormSekiran::RefreshConsole()
{
    // The design text stays until the first Prepare has set both numbers.
    ShowNumber(EditGyouNo, consoleShowsNumbers_ ? ConsoleNumber(machine_.GyouNo()) : ConsoleDesignText);
    ShowNumber(EditStep, consoleShowsNumbers_ ? ConsoleNumber(machine_.Step()) : ConsoleDesignText);
}

void TFormSekiran::ShowNumber(QLineEdit* field, const std::string& text)
{
    // Compared with what the field shows: setText would reset its cursor.
    const QString shown = QString::fromLatin1(text.data(), qsizetype(text.size()));
    if (field->text() != shown)
        field->setText(shown);
}

void TFormSekiran::PaintNow()
{
    // Paints every pending dirty region of the window, once.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void TFormSekiran::ShowConsoleState(ConsoleState state)
{
    MnemonicButton* const runButtons[] = {ButtonTrace, ButtonRun, ButtonPause};
    if (state == ConsoleState::Ready) {
        for (MnemonicButton* button : runButtons)
            button->setEnabled(true);
        // A focused Prepare hands its focus on to One line.
        ButtonStandBy->setEnabled(false);
        return;
    }
    ButtonStandBy->setEnabled(true);
    // Qt hands the focus of a button it disables to the next enabled control
    // in the tab order, which after the run buttons is the memory grid (and
    // would enter it); Prepare takes it instead.
    if (std::find(std::begin(runButtons), std::end(runButtons), focusWidget()) != std::end(runButtons))
        ButtonStandBy->setFocus();
    for (MnemonicButton* button : runButtons)
        button->setEnabled(false);
}

void TFormSekiran::ShowOperandMessage()
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), ShownText(TextId::OperandMessage), QMessageBox::Ok, this);
    RunModal(box);
}

void TFormSekiran::ShowProgressNow()
{
    if (machine_.GyouNo() >= 1)
        StringGridProgram->SetCurrentCell(machine_.GyouNo(), 1);
    // Synchronous: when the memory grid had the focus, its exit commits the
    // memory here, in the middle of the step.
    StringGridProgram->setFocus(Qt::OtherFocusReason);
    // After the focus change, so a commit it set off is shown too; an error
    // box it raised refreshed the console before it opened.
    refresh_->ProgressStep();
    PaintNow();
}

void TFormSekiran::Yield()
{
    refresh_->Yield([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
}

bool TFormSekiran::eventFilter(QObject* watched, QEvent* event)
{
    // The session manager ends the session with the application's Quit,
    // which closes the windows.
    if (event->type() == QEvent::Quit && watched == qApp && sessionEndsUnasked_)
        closingUnasked_ = true;
    refresh_->EventArrives(event->type());
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Before any control sees it: a cell would take the files' names as text.
        if (widget && widget->window() == this && FileDragEvent(*static_cast<QDropEvent*>(event)))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TFormSekiran::FileDragEvent(QDropEvent& event)
{
    const std::optional<QString> file = DroppedFile(*event.mimeData());
    if (!file)
        return false;
    // While a box or dialog is open the window takes no command.
    if (QApplication::activeModalWidget()) {
        event.ignore();
        return true;
    }
    event.acceptProposedAction();
    if (event.type() != QEvent::Drop)
        return true;
    const QByteArray name = QFile::encodeName(*file);
    // After the drop has been answered: the program that dragged it waits
    // for that answer, and the save question may keep us a while.
    QMetaObject::invokeMethod(
        this, [this, path = std::string(name.constData(), name.size())] { Guarded([&] { document_.OpenFile(path); }); },
        Qt::QueuedConnection);
    return true;
}

void TFormSekiran::ShowFileName(const std::string& fileName)
{
    const QString title = QString::fromStdString(ProgramTitle(fileName));
    PanelProgramTop->SetCaption(title);
    // A screen reader hears the file's name with the table and with each of its cells.
    StringGridProgram->setAccessibleName(title);
    StringGridProgram->Editor()->setAccessibleDescription(title);
}

SaveAnswer TFormSekiran::AskConfirmation(const QString& question, SaveAnswer defaultAnswer)
{
    ScreenCentredMessageBox box(QMessageBox::Question, ShownText(TextId::ConfirmCaption), question,
                                QMessageBox::NoButton, this);
    // One role for all three keeps them in this order on every platform.
    QPushButton* yes = box.addButton(ShownText(TextId::AnswerYes), QMessageBox::ActionRole);
    QPushButton* no = box.addButton(ShownText(TextId::AnswerNo), QMessageBox::ActionRole);
    QPushButton* cancel = box.addButton(ShownText(TextId::AnswerCancel), QMessageBox::ActionRole);
    box.setDefaultButton(defaultAnswer == SaveAnswer::Yes ? yes : no);
    box.setEscapeButton(cancel);
    RunModal(box);
    if (box.clickedButton() == yes)
        return SaveAnswer::Yes;
    if (box.clickedButton() == no)
        return SaveAnswer::No;
    return SaveAnswer::Cancel;
}

SaveAnswer TFormSekiran::AskSave()
{
    return AskConfirmation(ShownText(TextId::SaveQuestion), SaveAnswer::Yes);
}

bool TFormSekiran::AskOverwriteChanged(const std::string& fileName)
{
    // Enter keeps the other program's change: overwriting it takes a choice.
    return AskConfirmation(ShownText(TextId::OverwriteChangedQuestion).arg(PathText(fileName)), SaveAnswer::No) ==
           SaveAnswer::Yes;
}

bool TFormSekiran::AskWriteWithoutCopy(const std::string& fileName)
{
    // Enter writes nothing: risking the old content takes a choice.
    return AskConfirmation(ShownText(TextId::WriteWithoutCopyQuestion).arg(PathText(fileName)), SaveAnswer::No) ==
           SaveAnswer::Yes;
}

SaveAnswer TFormSekiran::AskOpenLeftCopy(const std::string& fileName, const LeftCopy& copy)
{
    const QString made =
        QDateTime::fromSecsSinceEpoch(copy.Made.tv_sec).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Older than the file, the copy may be older than what the save did write: Enter opens the file.
    const QString since =
        copy.OlderThanFile ? ShownText(TextId::LeftCopyFileWrittenSince).arg(PathText(fileName)) : QString();
    return AskConfirmation(
        ShownText(TextId::OpenLeftCopyQuestion).arg(PathText(fileName), PathText(copy.Path), made, since),
        copy.OlderThanFile ? SaveAnswer::No : SaveAnswer::Yes);
}

bool TFormSekiran::WaitForOtherSave(const std::string& fileName)
{
    if (!waitBox_) {
        waitBox_ = new QMessageBox(QMessageBox::Information, ApplicationTitle(),
                                   ShownText(TextId::OtherSaveWaiting).arg(PathText(fileName)),
                                   QMessageBox::NoButton, this);
        waitBox_->setEscapeButton(waitBox_->addButton(ShownText(TextId::AnswerCancel), QMessageBox::RejectRole));
        // Modal without a loop of its own: the window takes no command while the save waits.
        waitBox_->setWindowModality(Qt::ApplicationModal);
        waitCancelled_ = false;
        connect(waitBox_, &QDialog::finished, this, [this] { waitCancelled_ = true; });
        refresh_->ModalOpens();
        waitBox_->show();
    }
    // A wait in the event loop: a termination signal keeps its emergency
    // copy, and the box paints and takes its Cancel.
    QTimer::singleShot(20, this, [] {});
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !waitCancelled_;
}

void TFormSekiran::OtherSaveWaitOver()
{
    if (!waitBox_)
        return;
    waitBox_->disconnect(this);
    delete waitBox_;
    waitBox_ = nullptr;
    if (isVisible())
        activateWindow();
}

std::optional<std::string> TFormSekiran::ChoosePath(RememberingFileDialog& dialog, const std::string& offered)
{
    const std::optional<QString> path = dialog.Choose([this](QDialog& shown) { return RunModal(shown); },
                                                      offered.empty() ? QString() : PathText(offered));
    if (!path)
        return std::nullopt;
    const QByteArray name = QFile::encodeName(*path);
    return std::string(name.constData(), name.size());
}

std::optional<std::string> TFormSekiran::ChooseOpenPath()
{
    if (!OpenDialog) {
        OpenDialog =
            new RememberingFileDialog("OpenDialog", QFileDialog::AcceptOpen,
                                      {ShownText(TextId::OpenFilterProgram), ShownText(TextId::OpenFilterAll)}, this);
        OpenDialog->setDefaultSuffix("sek");
    }
    return ChoosePath(*OpenDialog);
}

std::optional<std::string> TFormSekiran::ChooseSavePath(const std::string& offered)
{
    if (!SaveDialog) {
        SaveDialog =
            new RememberingFileDialog("SaveDialog", QFileDialog::AcceptSave,
                                      {ShownText(TextId::SaveFilterProgram), ShownText(TextId::SaveFilterAll)}, this);
        SaveDialog->setOption(QFileDialog::DontConfirmOverwrite);
        SaveDialog->setDefaultSuffix("sek");
    }
    return ChoosePath(*SaveDialog, offered);
}

void TFormSekiran::ProgramCleared()
{
    // The grid's editor takes the new current cell's text at once: it must
    // be the emptied one.
    programModel_->Refresh();
    StringGridProgram->SetCurrentCell(1, 1);
}

void TFormSekiran::closeEvent(QCloseEvent* event)
{
    // Where no copy can be written, the question holds the end rather than lose the program.
    if (closingUnasked_ && KeepEmergencyCopy()) {
        event->accept();
        return;
    }
    bool mayClose = false;
    Guarded([&] { mayClose = document_.CloseQuery(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

void TFormSekiran::TerminationRequested(int signalNumber)
{
    if (closingForSignal_ || QApplication::activeModalWidget()) {
        // Where a copy could not be written, the program goes on rather than lose it.
        if (KeepEmergencyCopy())
            processEnd_(signalNumber);
        return;
    }
    endingSignal_ = signalNumber;
    closingForSignal_ = true;
    // Before the question: the SIGKILL a supervisor sends after its grace
    // time would otherwise take the program with it.
    KeepEmergencyCopy();
    const bool closed = close();
    closingForSignal_ = false;
    if (!closed)
        endingSignal_ = 0;
}

bool TFormSekiran::CommitSessionData(bool interactionAllowed)
{
    if (!document_.Modified())
        return true;
    if (!interactionAllowed || closingForSignal_ || QApplication::activeModalWidget()) {
        sessionEndsUnasked_ = !interactionAllowed;
        KeepEmergencyCopy();
        return true;
    }
    bool mayEnd = false;
    Guarded([&] { mayEnd = document_.ConfirmDiscard(); });
    return mayEnd;
}

bool TFormSekiran::KeepEmergencyCopy() noexcept
{
    if (!document_.Modified())
        return true;
    try {
        std::string text = ProgramText(machine_.Program);
        if (emergencyCopied_ == text)
            return true;
        const std::string path = WriteEmergencyCopy(machine_.Program, document_.FileName());
        emergencyCopies_.push_back(path);
        emergencyCopied_ = std::move(text);
        std::fprintf(stderr, "sekiran: %s\n", TextWith(TextId::EmergencyCopyKept, path).c_str());
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sekiran: %s\n", TextWith(TextId::EmergencyCopyFailed, error.what()).c_str());
        return false;
    }
}

void TFormSekiran::RemoveSettledCopies() noexcept
{
    if (emergencyCopies_.empty() || document_.Modified())
        return;
    for (const std::string& path : emergencyCopies_)
        RemoveEmergencyCopy(path);
    emergencyCopies_.clear();
    emergencyCopied_.reset();
}

void TFormSekiran::AnnounceEmergencyCopies()
{
    LeftEmergencyCopies left;
    try {
        left = UnannouncedEmergencyCopies();
    } catch (const std::exception&) {
        // A state folder that cannot be used is reported where a save needs it.
        return;
    }
    if (left.Names.empty())
        return;
    constexpr std::size_t namesShown = 10;
    QStringList names;
    for (std::size_t i = 0; i < left.Names.size() && i < namesShown; ++i)
        names << QFile::decodeName(QByteArray::fromStdString(left.Names[i]));
    if (left.Names.size() > namesShown)
        names << ShownText(TextId::EmergencyCopiesMore).arg(left.Names.size() - namesShown);
    QMessageBox box(QMessageBox::Information, ApplicationTitle(),
                    ShownText(TextId::EmergencyCopiesLeft)
                        .arg(QFile::decodeName(QByteArray::fromStdString(left.Folder)), names.join('\n')),
                    QMessageBox::Ok, this);
    RunModal(box);
    try {
        MarkEmergencyCopiesAnnounced(left.Names);
    } catch (const std::exception& error) {
        // Told again at the next start; nothing is lost.
        std::fprintf(stderr, "sekiran: %s\n", error.what());
    }
}

void TFormSekiran::FocusChanged(QWidget* now)
{
    // Menus, boxes, dialogs and other windows do not move the focus between
    // the window's controls; only a control of this window taking it does.
    if (!now || now->window() != this || InWidget(now, menuBar()))
        return;
    const bool wasInMemory = memoryHasFocus_;
    memoryHasFocus_ = InWidget(now, StringGridMemory);
    if (wasInMemory && !memoryHasFocus_)
        StringGridMemoryExit();
    else if (!wasInMemory && memoryHasFocus_)
        StringGridMemoryEnter();
}

void TFormSekiran::FocusNextColumn()
{
    FocusColumn(true);
}

void TFormSekiran::FocusPreviousColumn()
{
    FocusColumn(false);
}

void TFormSekiran::FocusColumn(bool forward)
{
    QWidget* const focus = QApplication::focusWidget();
    const int column = InWidget(focus, PanelProgram) ? 0 : InWidget(focus, PanelMemory) ? 1 : 2;
    const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    // Qt shows the keyboard focus frame after a Tab key alone; F6 is as much a key.
    setAttribute(Qt::WA_KeyboardFocusChange);
    switch ((column + (forward ? 1 : 2)) % 3) {
    case 0: StringGridProgram->setFocus(reason); break;
    case 1: StringGridMemory->setFocus(reason); break;
    default:
        // The console's first control after 終了 in the tab order: F6 and an
        // Enter after it must never close the window.
        for (QWidget* control : ConsoleTabOrder())
            if (control != ButtonClose && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
                control->setFocus(reason);
                break;
            }
    }
}

void TFormSekiran::ButtonCloseClick()
{
    close();
}

void TFormSekiran::SubMenuNewClick()
{
    document_.New();
}

void TFormSekiran::SubMenuOpenClick()
{
    document_.Open();
}

void TFormSekiran::SubMenuSaveClick()
{
    document_.Save();
}

void TFormSekiran::SubMenuSaveAsClick()
{
    document_.SaveAs();
}

void TFormSekiran::SubMenuInsertClick()
{
    document_.InsertLine(StringGridProgram->Row());
}

void TFormSekiran::SubMenuDeleteClick()
{
    document_.DeleteLine(StringGridProgram->Row());
}

void TFormSekiran::SubMenuClearClick()
{
    machine_.Memory.ClearMemory();
}

void TFormSekiran::SubMenuShowClick()
{
    SubMenuShow->setChecked(true);
    runControl_.SetShowProgress(true);
}

void TFormSekiran::SubMenuHideClick()
{
    SubMenuHide->setChecked(true);
    runControl_.SetShowProgress(false);
}

void TFormSekiran::StringGridProgramKeyPress()
{
    document_.CharacterTyped();
    runControl_.EnterStopped();
}

void TFormSekiran::StringGridMemoryEnter()
{
    runControl_.EnterStopped();
}

void TFormSekiran::StringGridMemoryExit()
{
    machine_.Memory.CommitMemory();
}

void TFormSekiran::ButtonStandByClick()
{
    runControl_.Prepare(SpinEditStart->CurrentLine());
    consoleShowsNumbers_ = true;
}

void TFormSekiran::ButtonTraceClick()
{
    runControl_.OneLine();
}

void TFormSekiran::ButtonRunClick()
{
    // Read only here: an edit during the run counts from the next Run on.
    const std::uint32_t stepsEach = StepsEachFromText(EncodeShiftJis(EditJikkou->text()));
    EditJikkou->setText(QString::number(stepsEach));
    runControl_.Run(stepsEach);
}

void TFormSekiran::ButtonPauseClick()
{
    runControl_.Pause();
}

}  // namespace sekiran
