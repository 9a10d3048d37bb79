#pragma once

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/Document.h"
#include "files/DocumentScreen.h"
#include "machine/Machine.h"
#include "machine/ProgramTable.h"
#include "run/RunControl.h"
#include "run/RunScreen.h"

class QAbstractButton;
class QAction;
class QDialog;
class QDropEvent;
class QLineEdit;
class QMessageBox;

namespace sekiran {

class CaptionPanel;
class EditingGrid;
class MemoryGridModel;
class MnemonicButton;
class ProgramGridModel;
class RefreshScheduler;
class RememberingFileDialog;
class StartLineSpin;

// The main window: owns the machine, the run control and the document, and
// binds every control event to its operation. Its construction (faces,
// panels, menus, geometry) is in gui/MainWindowLayout.cpp.
//
// The core never pushes what it holds: RefreshFromMachine compares the
// console, the program grid and the memory grid with the machine and changes
// only what differs; a RefreshScheduler, told what happens in the window,
// decides when it runs.
class TFormSekiran : public QMainWindow, public RunScreen, public DocumentScreen {
    Q_OBJECT

public:
    TFormSekiran();
    ~TFormSekiran() override;

    sekiran::Machine& Machine() { return machine_; }
    sekiran::RunControl& RunControl() { return runControl_; }
    sekiran::Document& Document() { return document_; }

    // Shows what the machine holds now, changing only the texts that differ.
    void RefreshFromMachine();

    // A termination signal (TERM, HUP, INT, QUIT), handled in the event loop:
    // a changed program is kept as an emergency copy at once, then the
    // window's own closing path asks its save question. Where the question
    // cannot be asked (a second signal while it is open, another modal box
    // open), the process ends with the copy.
    void TerminationRequested(int signalNumber);
    // The signal that closed the window, 0 when none did.
    int EndingSignal() const { return endingSignal_; }
    // The session manager's request to save before the session ends: the
    // save question where it allows interaction, else an emergency copy, and
    // the end it then sends (the application's Quit) closes the window
    // without the question. False when the end of the session is to be cancelled.
    bool CommitSessionData(bool interactionAllowed);
    // A changed program is written as an emergency copy and its path told on
    // standard error, once for each state of the program: where the window
    // can ask nothing any more (the display is gone) and before a signal's
    // question. False when it could not be written. Only the core is used,
    // so this may run from exit().
    bool KeepEmergencyCopy() noexcept;
    // Once, after the window is shown: where emergency copies are that no
    // window has told of yet.
    void AnnounceEmergencyCopies();
    // How the process ends after an emergency copy; by default it dies of the signal.
    void SetProcessEnd(std::function<void(int signalNumber)> end) { processEnd_ = std::move(end); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A drag or drop of files anywhere on the window: the first program file
    // opens as Open opens it. False for a drop that holds no file.
    bool FileDragEvent(QDropEvent& event);

    // The core calls these through its screen interfaces.
    void ShowConsoleState(ConsoleState state) override;
    void ShowOperandMessage() override;
    void ShowProgressNow() override;
    void Yield() override;

    void ShowFileName(const std::string& fileName) override;
    SaveAnswer AskSave() override;
    bool AskOverwriteChanged(const std::string& fileName) override;
    bool AskWriteWithoutCopy(const std::string& fileName) override;
    SaveAnswer AskOpenLeftCopy(const std::string& fileName, const LeftCopy& copy) override;
    // A box with Cancel while another save holds the file; the events go on meanwhile.
    bool WaitForOtherSave(const std::string& fileName) override;
    void OtherSaveWaitOver() override;
    // A confirmation box captioned "確認" with Yes, No and Cancel.
    SaveAnswer AskConfirmation(const QString& question, SaveAnswer defaultAnswer);
    std::optional<std::string> ChooseOpenPath() override;
    std::optional<std::string> ChooseSavePath(const std::string& offered) override;
    void ProgramCleared() override;

    using EventHandler = void (TFormSekiran::*)();

    // Runs one event's handler. An error ends that handler alone and is
    // shown as the error report; whatever dispatched the event goes on.
    template <class Handler>
    void Guarded(Handler&& handler);
    // Connects `signal` to `handler` through Guarded.
    template <class Sender, class Signal>
    void Wire(Sender* sender, Signal signal, void (TFormSekiran::*handler)());
    void WireClick(QAbstractButton* button, EventHandler click);
    void WireClick(QAction* action, EventHandler click);
    // The grids' edits, typed characters and pasted texts.
    void WireGrids();
    void ShowErrorReport(const std::string& message);
    // Removes the emergency copies once the program they hold is saved or discarded.
    void RemoveSettledCopies() noexcept;
    // Every modal box and dialog: the widgets show the machine's state first.
    int RunModal(QDialog& dialog);

    // The window's construction, in gui/MainWindowLayout.cpp.
    void BuildWindow();
    void BuildPanels();
    void BuildConsole();
    void BuildMenus();
    void SetTabOrder();
    // The console's controls in their tab order, which goes on into the grids.
    std::vector<QWidget*> ConsoleTabOrder() const;
    // F6 and Shift+F6, which Tab cannot do from inside a grid.
    void BuildColumnKeys();
    // Names for a screen reader: the captions the controls sit under.
    void SetAccessibleNames();
    // The sizes and the position the window starts with.
    void LayOutAtStart();
    // 580, or the height of the screen's free area where that is lower.
    int StartHeight() const;
    // The frame a window manager put around the window; none before it is mapped.
    QMargins WindowManagerFrame() const;
    // Centres the window, with that frame, on the whole desktop; along a side
    // that the screen's free area cannot hold, it starts where that area does.
    void CentreOnDesktop();
    // Under a window manager, once its frame is known: the frame as high as
    // StartHeight.
    void FitFrame();

    void FormCreate();

    void RefreshConsole();
    void ShowNumber(QLineEdit* field, const std::string& text);
    void PaintNow();
    std::optional<std::string> ChoosePath(RememberingFileDialog& dialog, const std::string& offered = {});

    void ButtonCloseClick();
    void SubMenuNewClick();
    void SubMenuOpenClick();
    void SubMenuSaveClick();
    void SubMenuSaveAsClick();
    void SubMenuInsertClick();
    void SubMenuDeleteClick();
    void SubMenuClearClick();
    void SubMenuShowClick();
    void SubMenuHideClick();
    void StringGridProgramKeyPress();
    void StringGridMemoryEnter();
    void StringGridMemoryExit();
    void ButtonStandByClick();
    void ButtonTraceClick();
    void ButtonRunClick();
    void ButtonPauseClick();
    void FocusChanged(QWidget* now);
    // The input focus to the next or the previous column: program table,
    // memory table, console.
    void FocusNextColumn();
    void FocusPreviousColumn();
    void FocusColumn(bool forward);

    sekiran::Machine machine_;
    sekiran::RunControl runControl_;
    sekiran::Document document_;

    CaptionPanel* PanelProgram;
    CaptionPanel* PanelProgramTop;
    EditingGrid* StringGridProgram;
    CaptionPanel* PanelMemory;
    CaptionPanel* PanelMemoryTop;
    EditingGrid* StringGridMemory;
    CaptionPanel* PanelMain;
    CaptionPanel* PanelConsole;
    CaptionPanel* PanelStart;
    StartLineSpin* SpinEditStart;
    CaptionPanel* PanelGyouNo;
    QLineEdit* EditGyouNo;
    CaptionPanel* PanelStep;
    QLineEdit* EditStep;
    CaptionPanel* PanelJikkou;
    QLineEdit* EditJikkou;
    MnemonicButton* ButtonStandBy;
    MnemonicButton* ButtonTrace;
    MnemonicButton* ButtonRun;
    MnemonicButton* ButtonPause;
    MnemonicButton* ButtonClose;
    QAction* SubMenuShow;
    QAction* SubMenuHide;
    RememberingFileDialog* OpenDialog = nullptr;
    RememberingFileDialog* SaveDialog = nullptr;
    // Shown while a save waits for another save of its file.
    QMessageBox* waitBox_ = nullptr;
    bool waitCancelled_ = false;

    ProgramGridModel* programModel_;
    MemoryGridModel* memoryModel_;
    RefreshScheduler* refresh_;
    // Whether the memory grid was the control with the focus, as last seen
    // in this window (menus, boxes and other windows leave it as it was).
    bool memoryHasFocus_ = false;
    // The console fields show the machine's numbers once a Prepare has set them.
    bool consoleShowsNumbers_ = false;
    // The frame a window manager put around the window has been fitted.
    bool frameFitted_ = false;
    // The closing path that a termination signal set off is running.
    bool closingForSignal_ = false;
    int endingSignal_ = 0;
    // The program text last kept as an emergency copy.
    std::optional<std::string> emergencyCopied_;
    // The emergency copies written of the program since it was last saved
    // or discarded.
    std::vector<std::string> emergencyCopies_;
    // The session manager's last request to save allowed no question.
    bool sessionEndsUnasked_ = false;
    // The session's end after such a request has come: the window closes unasked.
    bool closingUnasked_ = false;
    std::function<void(int)> processEnd_;
};

}  // namespace sekiran
