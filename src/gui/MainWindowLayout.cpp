// The main window's construction: faces, panels, console, menus, tab order
// and the geometry it starts with.
#include "SekiranU.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "gui/MemoryGridModel.h"
#include "gui/ProgramGridModel.h"
#include "gui/ShownText.h"
#include "machine/Limits.h"
#include "screen/ConsoleText.h"
#include "screen/Grids.h"
#include "widgets/CaptionPanel.h"
#include "widgets/EditingGrid.h"
#include "widgets/MnemonicButton.h"
#include "widgets/StartLineSpin.h"

namespace sekiran {

namespace {

constexpr int WindowHeight = 580;
constexpr int TitleHeight = 41;
constexpr int RowHeight = 24;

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

}  // namespace

void TFormSekiran::BuildWindow()
{
    InstallFontSubstitutes();
    setObjectName("FormSekiran");
    setWindowTitle(ShownText(TextId::WindowTitle));
    setFont(Face(PGothic, 12));
    // Files dropped anywhere open (TFormSekiran::FileDragEvent): a drop where
    // no control takes one comes to the window.
    setAcceptDrops(true);

    BuildPanels();
    BuildConsole();
    BuildMenus();
    SetTabOrder();
    BuildColumnKeys();
    SetAccessibleNames();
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
    PanelMemoryTop->SetCaption(ShownText(TextId::PanelMemoryTop));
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
}

void TFormSekiran::BuildConsole()
{
    PanelConsole =
        TopPanel("PanelConsole", TitleHeight, ShownText(TextId::PanelConsole), Qt::AlignCenter, QString(), PanelMain);
    PanelConsole->setFont(Face(PGothic, 19));
    PanelStart = TopPanel("PanelStart", TitleHeight, ShownText(TextId::PanelStart), Qt::AlignLeft,
                          ShownText(TextId::PanelStartHint), PanelMain);
    PanelGyouNo = TopPanel("PanelGyouNo", TitleHeight, ShownText(TextId::PanelGyouNo), Qt::AlignLeft,
                           ShownText(TextId::PanelGyouNoHint), PanelMain);
    PanelStep = TopPanel("PanelStep", TitleHeight, ShownText(TextId::PanelStep), Qt::AlignLeft,
                         ShownText(TextId::PanelStepHint), PanelMain);
    PanelJikkou = TopPanel("PanelJikkou", 229, ShownText(TextId::PanelJikkou), Qt::AlignRight, QString(), PanelMain);
    PanelJikkou->setFont(Face(PMincho, 16));

    // Fixed positions are given for a console column 200 pixels wide; the
    // panels inside its bevel are 198.
    const QSize field(198, TitleHeight);
    SpinEditStart = new StartLineSpin("SpinEditStart", MachineLimits::LastLine);
    SpinEditStart->setFont(Face(Gothic, 19));
    PanelStart->AddPlaced(SpinEditStart, QRect(80, 4, 106, 29), field, CaptionPanel::AnchorNone);
    // What the fields read before the first Prepare, as every refresh shows it.
    EditGyouNo = LineEdit("EditGyouNo", QString::fromLatin1(ConsoleDesignText));
    EditStep = LineEdit("EditStep", QString::fromLatin1(ConsoleDesignText));
    for (auto [edit, panel] : {std::pair{EditGyouNo, PanelGyouNo}, std::pair{EditStep, PanelStep}}) {
        edit->setReadOnly(true);
        edit->setFont(Face(Gothic, 19));
        panel->AddPlaced(edit, QRect(80, 8, 106, 27), field, CaptionPanel::AnchorNone);
    }

    const QSize jikkou(198, 229);
    EditJikkou = LineEdit("EditJikkou", QString::number(MachineLimits::DefaultStepsEach));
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
        {ButtonStandBy, "ButtonStandBy", ShownText(TextId::ButtonStandBy), ShownText(TextId::ButtonStandByHint), 13,
         &TFormSekiran::ButtonStandByClick},
        {ButtonTrace, "ButtonTrace", ShownText(TextId::ButtonTrace), ShownText(TextId::ButtonTraceHint), 61,
         &TFormSekiran::ButtonTraceClick},
        {ButtonRun, "ButtonRun", ShownText(TextId::ButtonRun), ShownText(TextId::ButtonRunHint), 137,
         &TFormSekiran::ButtonRunClick},
        {ButtonPause, "ButtonPause", ShownText(TextId::ButtonPause), ShownText(TextId::ButtonPauseHint), 181,
         &TFormSekiran::ButtonPauseClick},
    };
    for (const ButtonDesign& design : buttons) {
        design.Button = new MnemonicButton(QString::fromLatin1(design.Name), design.Caption);
        design.Button->setFont(Face(Gothic, 19, true));
        design.Button->setToolTip(design.Hint);
        PanelJikkou->AddPlaced(design.Button, QRect(12, design.Top, 168, 36), jikkou, CaptionPanel::AnchorRight);
        WireClick(design.Button, design.Click);
    }

    ButtonClose = new MnemonicButton("ButtonClose", ShownText(TextId::ButtonClose));
    WireClick(ButtonClose, &TFormSekiran::ButtonCloseClick);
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
        WireClick(action, click);
        return action;
    };
    auto separator = [](QMenu* m, const char* name) { m->addSeparator()->setObjectName(QString::fromLatin1(name)); };

    QMenu* file = menu("MenuFile", ShownText(TextId::MenuFile));
    item(file, "SubMenuNew", ShownText(TextId::SubMenuNew), &TFormSekiran::SubMenuNewClick);
    item(file, "SubMenuOpen", ShownText(TextId::SubMenuOpen), &TFormSekiran::SubMenuOpenClick);
    item(file, "SubMenuSave", ShownText(TextId::SubMenuSave), &TFormSekiran::SubMenuSaveClick);
    item(file, "SubMenuSaveAs", ShownText(TextId::SubMenuSaveAs), &TFormSekiran::SubMenuSaveAsClick);
    separator(file, "SubMenuKugiri1");
    item(file, "SubMenuExit", ShownText(TextId::SubMenuExit), &TFormSekiran::ButtonCloseClick);

    QMenu* edit = menu("MenuEdit", ShownText(TextId::MenuEdit));
    item(edit, "SubMenuInsert", ShownText(TextId::SubMenuInsert), &TFormSekiran::SubMenuInsertClick);
    item(edit, "SubMenuDelete", ShownText(TextId::SubMenuDelete), &TFormSekiran::SubMenuDeleteClick);
    separator(edit, "SubMenuKugiri2");
    item(edit, "SubMenuClear", ShownText(TextId::SubMenuClear), &TFormSekiran::SubMenuClearClick);

    QMenu* view = menu("MenuView", ShownText(TextId::MenuView));
    SubMenuShow = item(view, "SubMenuShow", ShownText(TextId::SubMenuShow), &TFormSekiran::SubMenuShowClick);
    SubMenuHide = item(view, "SubMenuHide", ShownText(TextId::SubMenuHide), &TFormSekiran::SubMenuHideClick);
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

std::vector<QWidget*> TFormSekiran::ConsoleTabOrder() const
{
    return {ButtonClose,   SpinEditStart, EditGyouNo, EditStep,   EditJikkou,
            ButtonStandBy, ButtonTrace,   ButtonRun,  ButtonPause};
}

void TFormSekiran::SetTabOrder()
{
    std::vector<QWidget*> order = ConsoleTabOrder();
    order.push_back(StringGridMemory);
    order.push_back(StringGridProgram);
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void TFormSekiran::BuildColumnKeys()
{
    for (auto [key, move] : {std::pair{QKeySequence(Qt::Key_F6), &TFormSekiran::FocusNextColumn},
                             std::pair{QKeySequence(Qt::SHIFT | Qt::Key_F6), &TFormSekiran::FocusPreviousColumn}}) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        WireClick(action, move);
        addAction(action);
    }
}

void TFormSekiran::SetAccessibleNames()
{
    const std::pair<QWidget*, TextId> names[] = {
        {StringGridProgram, TextId::StringGridProgramName},
        {StringGridMemory, TextId::StringGridMemoryName},
        {SpinEditStart, TextId::SpinEditStartName},
        {EditGyouNo, TextId::EditGyouNoName},
        {EditStep, TextId::EditStepName},
        {EditJikkou, TextId::EditJikkouName},
    };
    for (auto [widget, name] : names)
        widget->setAccessibleName(ShownText(name));
    // A field is described as its panel's hint describes it.
    for (auto [field, panel] : {std::pair<QWidget*, CaptionPanel*>{SpinEditStart, PanelStart},
                                std::pair<QWidget*, CaptionPanel*>{EditGyouNo, PanelGyouNo},
                                std::pair<QWidget*, CaptionPanel*>{EditStep, PanelStep}})
        field->setAccessibleDescription(panel->toolTip());
    // The cell with the focus by its row and its column's caption:
    // "プログラム, 3 行, 対象". The grid's own name is the program's title
    // (ShowFileName), so the cells keep the short one.
    for (auto [grid, name] : {std::pair{StringGridProgram, TextId::StringGridProgramName},
                              std::pair{StringGridMemory, TextId::StringGridMemoryName}})
        grid->SetCellName([grid, name = ShownText(name)](int row, int column) {
            return ShownText(TextId::CellName).arg(name).arg(row).arg(grid->CellText(0, column).trimmed());
        });
}

void TFormSekiran::LayOutAtStart()
{
    StringGridProgram->SetColumnWidths(QList<int>(ProgramColumnWidths.begin(), ProgramColumnWidths.end()));
    StringGridProgram->SetCornerText(ShownText(TextId::ProgramHeaderRow));
    StringGridMemory->SetColumnWidths(QList<int>(MemoryColumnWidths.begin(), MemoryColumnWidths.end()));
    StringGridMemory->SetCornerText(ShownText(TextId::MemoryHeaderHole));

    PanelConsole->resize(200, PanelConsole->height());
    PanelProgram->resize(483, PanelProgram->height());
    PanelMemory->resize(225, PanelMemory->height());
    // The console column lays out its panels only when it is first shown, so
    // PanelConsole still holds the 200 just given to it.
    const int clientWidth = PanelConsole->width() + PanelMemory->width() + PanelProgram->width();
    resize(clientWidth, StartHeight());
    static_cast<CaptionPanel*>(centralWidget())->LayOut();
    CentreOnDesktop();
}

int TFormSekiran::StartHeight() const
{
    // A screen too low for it (a small one at a high scale) gets a lower
    // window, so that nothing of it, 終了 included, is out of reach.
    return std::min(WindowHeight, screen()->availableGeometry().height());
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
    const QRect free = screen()->availableGeometry();
    const QMargins margins = WindowManagerFrame();
    const QSize frame = size().grownBy(margins);
    // The title bar and the menu stay on the screen whatever its scale.
    auto place = [](int centred, int length, int freeStart, int freeLength) {
        if (length > freeLength)
            return freeStart;
        return std::clamp(centred, freeStart, freeStart + freeLength - length);
    };
    // A window's position is its frame's.
    move(place(desktop.left() + HalfRoundedUp(desktop.width() - frame.width()), frame.width(), free.left(),
               free.width()),
         place(desktop.top() + HalfRoundedUp(desktop.height() - frame.height()), frame.height(), free.top(),
               free.height()));
}

void TFormSekiran::FitFrame()
{
    if (frameFitted_)
        return;
    const QMargins margins = WindowManagerFrame();
    if (margins.isNull())
        return;  // no window manager, or no frame yet: the inside keeps StartHeight
    frameFitted_ = true;
    // The whole window, frame included, is 580 high, or as high as the free
    // area; the panels follow the inside as after any resize, so the close
    // button keeps its distance to the column's bottom.
    resize(width(), StartHeight() - margins.top() - margins.bottom());
    CentreOnDesktop();
}

}  // namespace sekiran
