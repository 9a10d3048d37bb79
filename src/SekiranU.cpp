#include "SekiranU.h"

#include <algorithm>

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QLineEdit>
#include <QMenuBar>
#include <QMoveEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "gui/ApplicationTitle.h"
#include "gui/MemoryGridModel.h"
#include "gui/PastedText.h"
#include "gui/ProgramGridModel.h"
#include "gui/ShiftJisText.h"
#include "machine/Errors.h"
#include "text/ShiftJis.h"
#include "widgets/CaptionPanel.h"
#include "widgets/DialogPopups.h"
#include "widgets/EditingGrid.h"
#include "widgets/MnemonicButton.h"
#include "widgets/ScreenCentredMessageBox.h"
#include "widgets/StartLineSpin.h"

namespace sekiran {

namespace {

constexpr int WindowHeight = 580;
constexpr int TitleHeight = 41;
constexpr int RowHeight = 24;
constexpr const char* DesignText = "1234567890";

const char* const Gothic = "ＭＳ ゴシック";
const char* const PGothic = "ＭＳ Ｐゴシック";
const char* const PMincho = "ＭＳ Ｐ明朝";

// The faces the window names are absent on Linux; the IPA faces have the
// same styles, so Japanese never falls back to a face without its glyphs.
void InstallFontSubstitutes()
{
    static const bool installed = [] {
        QFont::insertSubstitutions(QString::fromUtf8(Gothic), {"IPAGothic", "Noto Sans Mono CJK JP"});
        QFont::insertSubstitutions(QString::fromUtf8(PGothic), {"IPAPGothic", "Noto Sans CJK JP"});
        QFont::insertSubstitutions(QString::fromUtf8("ＭＳ 明朝"), {"IPAMincho", "Noto Serif CJK JP"});
        QFont::insertSubstitutions(QString::fromUtf8(PMincho), {"IPAPMincho", "Noto Serif CJK JP"});
        return true;
    }();
    (void)installed;
}

// Sizes are character heights in pixels, without the internal leading.
QFont Face(const char* family, int pixels, bool bold = false)
{
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

CaptionPanel* TopPanel(const char* name, int height, const QString& caption, Qt::Alignment alignment,
                       const QString& hint, CaptionPanel* column)
{
    auto* panel = new CaptionPanel(QString::fromLatin1(name));
    panel->resize(panel->width(), height);
    panel->SetCaption(caption);
    panel->SetCaptionAlignment(alignment);
    panel->setToolTip(hint);
    column->AddDocked(panel, CaptionPanel::Dock::Top);
    return panel;
}

QLineEdit* LineEdit(const char* name, const QString& text)
{
    auto* edit = new QLineEdit(text);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Half of `length`, a half pixel rounded up (towards +infinity).
int HalfRoundedUp(int length)
{
    return length >= 0 ? (length + 1) / 2 : -(-length / 2);
}

bool InWidget(const QWidget* widget, const QWidget* container)
{
    return widget && (widget == container || container->isAncestorOf(widget));
}

}  // namespace

TFormSekiran::TFormSekiran()
    : runControl_(machine_, *this), document_(machine_.Program, *this)
{
    // Here, not at a cell's first paint, where a failure would unwind through Qt.
    OpenShiftJis();
    InstallFontSubstitutes();
    setObjectName("FormSekiran");
    setWindowTitle(QStringLiteral("原始計算器　Sekiran"));
    setFont(Face(PGothic, 12));

    BuildPanels();
    BuildConsole();
    BuildMenus();
    SetTabOrder();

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
    // A handler called inside another one (a focus change its code sets
    // off) leaves the refresh to the outer one, which comes right after.
    ++handlerDepth_;
    try {
        handler();
    } catch (const std::exception& error) {
        // SekiranError and anything else the standard library throws: Qt is
        // built without exception tables, so nothing may unwind through it.
        ShowErrorReport(error.what());
    }
    if (--handlerDepth_ == 0)
        RefreshFromMachine();
}

template <class Sender, class Signal>
void TFormSekiran::Wire(Sender* sender, Signal signal, void (TFormSekiran::*handler)())
{
    connect(sender, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
}

int TFormSekiran::RunModal(QDialog& dialog)
{
    RefreshFromMachine();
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

void TFormSekiran::BuildPanels()
{
    auto* client = new CaptionPanel(QString(), this);
    client->SetBevel(false);
    setCentralWidget(client);

    PanelProgram = new CaptionPanel("PanelProgram");
    PanelProgramTop = new CaptionPanel("PanelProgramTop");
    PanelProgramTop->resize(PanelProgramTop->width(), TitleHeight);
    PanelProgramTop->setFont(Face(Gothic, 19));
    StringGridProgram = new EditingGrid("StringGridProgram");
    StringGridProgram->setFont(Face(Gothic, 19));
    programModel_ = new ProgramGridModel(machine_.Program, this);
    StringGridProgram->setModel(programModel_);
    PanelProgram->AddDocked(PanelProgramTop, CaptionPanel::Dock::Top);
    PanelProgram->AddDocked(StringGridProgram, CaptionPanel::Dock::Fill);

    PanelMemory = new CaptionPanel("PanelMemory");
    PanelMemory->setFont(Face(Gothic, 19));
    PanelMemoryTop = new CaptionPanel("PanelMemoryTop");
    PanelMemoryTop->resize(PanelMemoryTop->width(), TitleHeight);
    PanelMemoryTop->SetCaption(QStringLiteral("メモリー"));
    StringGridMemory = new EditingGrid("StringGridMemory");
    memoryModel_ = new MemoryGridModel(machine_.Memory, this);
    StringGridMemory->setModel(memoryModel_);
    PanelMemory->AddDocked(PanelMemoryTop, CaptionPanel::Dock::Top);
    PanelMemory->AddDocked(StringGridMemory, CaptionPanel::Dock::Fill);

    PanelMain = new CaptionPanel("PanelMain");
    PanelMain->setFont(Face(PMincho, 19));

    client->AddDocked(PanelProgram, CaptionPanel::Dock::Left);
    client->AddDocked(PanelMemory, CaptionPanel::Dock::Left);
    client->AddDocked(PanelMain, CaptionPanel::Dock::Fill);

    for (EditingGrid* grid : {StringGridProgram, StringGridMemory})
        grid->SetRowHeight(RowHeight);
    // A program cell takes no character that its column cannot hold in the file.
    StringGridProgram->Editor()->SetInsertFilter(
        [this](const QString& text) { return PastedText(Field(StringGridProgram->Column()), text); });
    connect(StringGridProgram, &EditingGrid::CharacterTyped, this,
            [this] { Guarded([this] { StringGridProgramKeyPress(); }); });
    connect(StringGridProgram, &EditingGrid::CellEdited, this, [this](int row, int column, const QString& text) {
        Guarded([&] { document_.EditText(row, Field(column), EncodeShiftJis(text)); });
    });
    connect(StringGridMemory, &EditingGrid::CellEdited, this, [this](int row, int, const QString& text) {
        Guarded([&] { machine_.Memory.SetCellText(row, EncodeShiftJis(text)); });
    });
}

void TFormSekiran::BuildConsole()
{
    PanelConsole = TopPanel("PanelConsole", TitleHeight, QStringLiteral("コンソール"), Qt::AlignCenter, QString(),
                            PanelMain);
    PanelConsole->setFont(Face(PGothic, 19));
    PanelStart = TopPanel("PanelStart", TitleHeight, QStringLiteral("　開始行"), Qt::AlignLeft,
                          QStringLiteral("プログラムを開始する行番号"), PanelMain);
    PanelGyouNo = TopPanel("PanelGyouNo", TitleHeight, QStringLiteral("　実行行"), Qt::AlignLeft,
                           QStringLiteral("次に実行する行番号"), PanelMain);
    PanelStep = TopPanel("PanelStep", TitleHeight, QStringLiteral("　ステップ"), Qt::AlignLeft,
                         QStringLiteral("今まで実行したステップ数"), PanelMain);
    PanelJikkou = TopPanel("PanelJikkou", 229, QStringLiteral("ステップずつ　　"), Qt::AlignRight, QString(),
                           PanelMain);
    PanelJikkou->setFont(Face(PMincho, 16));

    // Fixed positions are given for a console column 200 pixels wide; the
    // panels inside its bevel are 198.
    const QSize field(198, TitleHeight);
    SpinEditStart = new StartLineSpin("SpinEditStart");
    SpinEditStart->setFont(Face(Gothic, 19));
    PanelStart->AddPlaced(SpinEditStart, QRect(80, 4, 106, 29), field, CaptionPanel::AnchorNone);
    EditGyouNo = LineEdit("EditGyouNo", DesignText);
    EditStep = LineEdit("EditStep", DesignText);
    for (auto [edit, panel] : {std::pair{EditGyouNo, PanelGyouNo}, std::pair{EditStep, PanelStep}}) {
        edit->setReadOnly(true);
        edit->setFont(Face(Gothic, 19));
        panel->AddPlaced(edit, QRect(80, 8, 106, 27), field, CaptionPanel::AnchorNone);
    }

    const QSize jikkou(198, 229);
    EditJikkou = LineEdit("EditJikkou", "1000");
    PanelJikkou->AddPlaced(EditJikkou, QRect(12, 104, 73, 24), jikkou, CaptionPanel::AnchorNone);
    struct ButtonDesign {
        MnemonicButton*& Button;
        const char* Name;
        QString Caption;
        QString Hint;
        int Top;
        void (TFormSekiran::*Click)();
    };
    const ButtonDesign buttons[] = {
        {ButtonStandBy, "ButtonStandBy", QStringLiteral("開始準備 (&S)"), QStringLiteral("開始行→実行行，０→ステップ"),
         13, &TFormSekiran::ButtonStandByClick},
        {ButtonTrace, "ButtonTrace", QStringLiteral("１行実行 (&T)"), QStringLiteral("１行だけ実行する"), 61,
         &TFormSekiran::ButtonTraceClick},
        {ButtonRun, "ButtonRun", QStringLiteral("連続実行 (&R)"), QStringLiteral("命令が空白の行で停止するまで実行する"),
         137, &TFormSekiran::ButtonRunClick},
        {ButtonPause, "ButtonPause", QStringLiteral("一時停止 (&P)"), QStringLiteral("連続実行の時，一時停止する"), 181,
         &TFormSekiran::ButtonPauseClick},
    };
    for (const ButtonDesign& design : buttons) {
        design.Button = new MnemonicButton(QString::fromLatin1(design.Name), design.Caption);
        design.Button->setFont(Face(Gothic, 19, true));
        design.Button->setToolTip(design.Hint);
        PanelJikkou->AddPlaced(design.Button, QRect(12, design.Top, 168, 36), jikkou, CaptionPanel::AnchorRight);
        Wire(design.Button, &QPushButton::clicked, design.Click);
    }

    ButtonClose = new MnemonicButton("ButtonClose", QStringLiteral("終了"));
    Wire(ButtonClose, &QPushButton::clicked, &TFormSekiran::ButtonCloseClick);
}

void TFormSekiran::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu");
    // Menus keep the desktop's menu font, not the window's 12-pixel face.
    bar->setFont(QApplication::font("QMenuBar"));

    auto menu = [bar](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto item = [this](QMenu* m, const char* name, const QString& caption, void (TFormSekiran::*click)()) {
        QAction* action = m->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        Wire(action, &QAction::triggered, click);
        return action;
    };
    auto separator = [](QMenu* m, const char* name) { m->addSeparator()->setObjectName(QString::fromLatin1(name)); };

    QMenu* file = menu("MenuFile", QStringLiteral("ファイル (&F)"));
    item(file, "SubMenuNew", QStringLiteral("新規作成(&N)"), &TFormSekiran::SubMenuNewClick);
    item(file, "SubMenuOpen", QStringLiteral("開く(&O)"), &TFormSekiran::SubMenuOpenClick);
    item(file, "SubMenuSave", QStringLiteral("上書き保存(&S)"), &TFormSekiran::SubMenuSaveClick);
    item(file, "SubMenuSaveAs", QStringLiteral("名前をつけて保存 (&A)"), &TFormSekiran::SubMenuSaveAsClick);
    separator(file, "SubMenuKugiri1");
    item(file, "SubMenuExit", QStringLiteral("終了 (&X)"), &TFormSekiran::ButtonCloseClick);

    QMenu* edit = menu("MenuEdit", QStringLiteral("編集 (&E)"));
    item(edit, "SubMenuInsert", QStringLiteral("プログラム行挿入 (&I)"), &TFormSekiran::SubMenuInsertClick);
    item(edit, "SubMenuDelete", QStringLiteral("プログラム行削除 (&D)"), &TFormSekiran::SubMenuDeleteClick);
    separator(edit, "SubMenuKugiri2");
    item(edit, "SubMenuClear", QStringLiteral("メモリークリアー (&Z)"), &TFormSekiran::SubMenuClearClick);

    QMenu* view = menu("MenuView", QStringLiteral("表示 (&V)"));
    SubMenuShow = item(view, "SubMenuShow", QStringLiteral("経過表示 (&S)"), &TFormSekiran::SubMenuShowClick);
    SubMenuHide = item(view, "SubMenuHide", QStringLiteral("経過非表示 (&H)"), &TFormSekiran::SubMenuHideClick);
    auto* progress = new QActionGroup(this);
    progress->setExclusive(true);
    for (QAction* action : {SubMenuShow, SubMenuHide}) {
        action->setCheckable(true);
        progress->addAction(action);
    }
    SubMenuShow->setChecked(true);

    // The close button keeps its distance to the column's bottom edge, as
    // laid out for the column's height at start-up.
    const int columnHeight = WindowHeight - bar->sizeHint().height();
    PanelMain->AddPlaced(ButtonClose, QRect(40, 494, 113, 25), QSize(200, columnHeight),
                         CaptionPanel::AnchorRight | CaptionPanel::AnchorBottom);
}

void TFormSekiran::SetTabOrder()
{
    QWidget* const order[] = {ButtonClose, SpinEditStart, EditGyouNo,  EditStep,    EditJikkou,        ButtonStandBy,
                              ButtonTrace, ButtonRun,     ButtonPause, StringGridMemory, StringGridProgram};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void TFormSekiran::FormCreate()
{
    StringGridProgram->SetColumnWidths({72, 96, 96, 192});
    StringGridProgram->SetCornerText(QStringLiteral("行番号"));
    StringGridMemory->SetColumnWidths({72, 128});
    StringGridMemory->SetCornerText(QStringLiteral("穴番号"));

    PanelConsole->resize(200, PanelConsole->height());
    PanelProgram->resize(483, PanelProgram->height());
    PanelMemory->resize(225, PanelMemory->height());
    // The console column lays out its panels only when it is first shown, so
    // PanelConsole still holds the 200 just given to it.
    const int clientWidth = PanelConsole->width() + PanelMemory->width() + PanelProgram->width();
    resize(clientWidth, WindowHeight);
    static_cast<CaptionPanel*>(centralWidget())->LayOut();
    CentreOnDesktop();

    document_.SetFileName(Document::NoFile);
    machine_.Memory.ClearMemory();
    runControl_.EnterStopped();
    runControl_.SetShowProgress(true);
}

QMargins TFormSekiran::WindowManagerFrame() const
{
    // The offscreen platform reports a frame of its own that no window manager drew.
    if (!windowHandle() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return QMargins();
    return windowHandle()->frameMargins();
}

void TFormSekiran::CentreOnDesktop()
{
    const QRect desktop = screen()->virtualGeometry();
    const QMargins margins = WindowManagerFrame();
    const QSize frame = size().grownBy(margins);
    // A window's position is its frame's.
    move(desktop.left() + HalfRoundedUp(desktop.width() - frame.width()),
         desktop.top() + HalfRoundedUp(desktop.height() - frame.height()));
}

void TFormSekiran::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // A window manager moves the window as it puts its frame around it.
    if (event->spontaneous())
        FitFrame();
}

void TFormSekiran::FitFrame()
{
    if (frameFitted_)
        return;
    const QMargins margins = WindowManagerFrame();
    if (margins.isNull())
        return;  // no window manager, or no frame yet: the inside stays 580 high
    frameFitted_ = true;
    // The whole window, frame included, is 580 high; the panels follow the
    // inside as after any resize, so the close button keeps its distance to
    // the column's bottom.
    resize(width(), WindowHeight - margins.top() - margins.bottom());
    CentreOnDesktop();
}

void TFormSekiran::RefreshFromMachine()
{
    ++refreshes_;
    widgetsBehind_ = false;
    RefreshConsole();
    programModel_->Refresh();
    memoryModel_->Refresh();
}

void TFormSekiran::RefreshConsole()
{
    ShowNumber(EditGyouNo, machine_.GyouNoText());
    ShowNumber(EditStep, machine_.StepText());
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

void TFormSekiran::ShowStepsEach(const std::string& text)
{
    EditJikkou->setText(QString::fromStdString(text));
}

void TFormSekiran::ShowOperandMessage()
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), QStringLiteral("不適切なオペランド"), QMessageBox::Ok,
                    this);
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
    RefreshFromMachine();
    PaintNow();
}

void TFormSekiran::Yield()
{
    // Painting the changed texts at every yield would cost far more than the
    // steps between two yields: the widgets show the machine a few times a
    // second, and before any event is handled (see eventFilter).
    if (!sinceYieldRefresh_.isValid() || sinceYieldRefresh_.hasExpired(YieldRefreshMs)) {
        RefreshFromMachine();
        sinceYieldRefresh_.start();
    } else {
        widgetsBehind_ = true;
    }
    // An event dispatched here is an event of its own: its handler shows
    // what it did at once, though the run's handler is still running.
    const int runDepth = std::exchange(handlerDepth_, 0);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    handlerDepth_ = runDepth;
}

bool TFormSekiran::eventFilter(QObject* watched, QEvent* event)
{
    // Whatever an event does at a yield sees the machine's current texts;
    // painting alone may show the texts of the last refresh.
    if (widgetsBehind_) {
        switch (event->type()) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
            break;
        default:
            RefreshFromMachine();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormSekiran::ShowTitle(const std::string& title)
{
    PanelProgramTop->SetCaption(QString::fromStdString(title));
}

SaveAnswer TFormSekiran::AskSave()
{
    ScreenCentredMessageBox box(QMessageBox::Question, QStringLiteral("確認"),
                                QStringLiteral("現在のプログラムを保存しますか"), QMessageBox::NoButton, this);
    // One role for all three keeps them in this order on every platform.
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::ActionRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::ActionRole);
    QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::ActionRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    RunModal(box);
    if (box.clickedButton() == yes)
        return SaveAnswer::Yes;
    if (box.clickedButton() == no)
        return SaveAnswer::No;
    return SaveAnswer::Cancel;
}

std::optional<std::string> TFormSekiran::ChoosePath(QFileDialog* dialog, FileChoice& choice)
{
    // The dialog keeps whatever a cancelled use left in it; it offers the last choice instead.
    dialog->selectNameFilter(choice.Filter.isEmpty() ? dialog->nameFilters().front() : choice.Filter);
    if (choice.Path.isEmpty())
        dialog->setDirectory(choice.Folder);
    else
        dialog->selectFile(choice.Path);
    // The offered name is selected, so that a typed name replaces it.
    if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
        name->selectAll();
    if (RunModal(*dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    choice.Path = dialog->selectedFiles().front();
    choice.Filter = dialog->selectedNameFilter();
    const QByteArray path = QFile::encodeName(choice.Path);
    return std::string(path.constData(), path.size());
}

std::optional<std::string> TFormSekiran::ChooseOpenPath()
{
    if (!OpenDialog) {
        OpenDialog = new QFileDialog(this);
        OpenDialog->setObjectName("OpenDialog");
        OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
        // A name that does not exist is accepted; reading it reports the error.
        OpenDialog->setFileMode(QFileDialog::AnyFile);
        OpenDialog->setNameFilters({QStringLiteral("sekiran ファイル (*.sek)"), QStringLiteral("すべてのファイル (*)")});
        OpenDialog->setDefaultSuffix("sek");
        openChoice_.Folder = OpenDialog->directory().absolutePath();
    }
    return ChoosePath(OpenDialog, openChoice_);
}

std::optional<std::string> TFormSekiran::ChooseSavePath()
{
    if (!SaveDialog) {
        SaveDialog = new QFileDialog(this);
        SaveDialog->setObjectName("SaveDialog");
        SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
        SaveDialog->setFileMode(QFileDialog::AnyFile);
        SaveDialog->setOption(QFileDialog::DontConfirmOverwrite);
        SaveDialog->setNameFilters(
            {QStringLiteral("Sekiranプログラム (*.sek)"), QStringLiteral("すべてのプログラム (*)")});
        SaveDialog->setDefaultSuffix("sek");
        saveChoice_.Folder = SaveDialog->directory().absolutePath();
    }
    return ChoosePath(SaveDialog, saveChoice_);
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
    bool mayClose = false;
    Guarded([&] { mayClose = document_.CloseQuery(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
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
}

void TFormSekiran::ButtonTraceClick()
{
    runControl_.OneLine();
}

void TFormSekiran::ButtonRunClick()
{
    runControl_.Run(EncodeShiftJis(EditJikkou->text()));
}

void TFormSekiran::ButtonPauseClick()
{
    runControl_.Pause();
}

}  // namespace sekiran
