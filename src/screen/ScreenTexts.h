#pragma once

#include <span>
#include <string>
#include <string_view>

namespace sekiran {

// Every text the window and the page show, by id: captions, menu items (with
// "&" before the letter of their key), tooltips, accessible names, grid
// headers, the file filters and the messages of the boxes. "%1" and "%2"
// stand for what the text is given where it is shown.
enum class TextId {
    WindowTitle,
    MenuFile,
    SubMenuNew,
    SubMenuOpen,
    SubMenuSave,
    SubMenuSaveAs,
    SubMenuExit,
    MenuEdit,
    SubMenuInsert,
    SubMenuDelete,
    SubMenuClear,
    MenuView,
    SubMenuShow,
    SubMenuHide,
    ProgramTitle,
    PanelMemoryTop,
    PanelConsole,
    PanelStart,
    PanelStartHint,
    PanelGyouNo,
    PanelGyouNoHint,
    PanelStep,
    PanelStepHint,
    PanelJikkou,
    ButtonStandBy,
    ButtonStandByHint,
    ButtonTrace,
    ButtonTraceHint,
    ButtonRun,
    ButtonRunHint,
    ButtonPause,
    ButtonPauseHint,
    ButtonClose,
    ProgramHeaderRow,
    ProgramHeaderOperation,
    ProgramHeaderOperand,
    ProgramHeaderComment,
    MemoryHeaderHole,
    MemoryHeaderCount,
    StringGridProgramName,
    StringGridMemoryName,
    SpinEditStartName,
    EditGyouNoName,
    EditStepName,
    EditJikkouName,
    CellName,
    OpenFilterProgram,
    OpenFilterAll,
    SaveFilterProgram,
    SaveFilterAll,
    OperandMessage,
    ConfirmCaption,
    AnswerYes,
    AnswerNo,
    AnswerCancel,
    SaveQuestion,
    OverwriteChangedQuestion,
    WriteWithoutCopyQuestion,
    OpenLeftCopyQuestion,
    LeftCopyFileWrittenSince,
    OtherSaveWaiting,
    EmergencyCopiesLeft,
    EmergencyCopiesMore,
    EmergencyCopyKept,
    EmergencyCopyFailed,
    ConvertersMissing,
    // The page's own: what the window has no counterpart of.
    PageApplicationTitle,
    PageMenuBarName,
    SubMenuShare,
    SubMenuShareHint,
    PageLinkCopied,
    PageLinkNotCopied,
    PageLinkUnreadable,
    PageFileAccessDenied,
    PageUnknownError,
};

struct ScreenText {
    TextId Id;
    // The id as the page names it (index.html's data-text and its kin).
    const char* Name;
    // UTF-8.
    const char* Text;
};

// The text of `id`, UTF-8.
const char* Text(TextId id);
// The text of `id` with "%1" and "%2" filled in, in one pass: what they are
// filled with is never read for a "%" itself.
std::string TextWith(TextId id, std::string_view first, std::string_view second = {});
// The whole table, in the order of TextId.
std::span<const ScreenText> ScreenTexts();

}  // namespace sekiran
