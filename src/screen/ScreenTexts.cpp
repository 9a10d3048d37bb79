#include "screen/ScreenTexts.h"

#include <iterator>

namespace sekiran {

namespace {

// clang-format off
constexpr ScreenText Texts[] = {
    {TextId::WindowTitle, "WindowTitle", "原始計算器　Sekiran"},
    {TextId::MenuFile, "MenuFile", "ファイル (&F)"},
    {TextId::SubMenuNew, "SubMenuNew", "新規作成(&N)"},
    {TextId::SubMenuOpen, "SubMenuOpen", "開く(&O)"},
    {TextId::SubMenuSave, "SubMenuSave", "上書き保存(&S)"},
    {TextId::SubMenuSaveAs, "SubMenuSaveAs", "名前をつけて保存 (&A)"},
    {TextId::SubMenuExit, "SubMenuExit", "終了 (&X)"},
    {TextId::MenuEdit, "MenuEdit", "編集 (&E)"},
    {TextId::SubMenuInsert, "SubMenuInsert", "プログラム行挿入 (&I)"},
    {TextId::SubMenuDelete, "SubMenuDelete", "プログラム行削除 (&D)"},
    {TextId::SubMenuClear, "SubMenuClear", "メモリークリアー (&Z)"},
    {TextId::MenuView, "MenuView", "表示 (&V)"},
    {TextId::SubMenuShow, "SubMenuShow", "経過表示 (&S)"},
    {TextId::SubMenuHide, "SubMenuHide", "経過非表示 (&H)"},
    {TextId::ProgramTitle, "ProgramTitle", "プログラム（%1）"},
    {TextId::PanelMemoryTop, "PanelMemoryTop", "メモリー"},
    {TextId::PanelConsole, "PanelConsole", "コンソール"},
    {TextId::PanelStart, "PanelStart", "　開始行"},
    {TextId::PanelStartHint, "PanelStartHint", "プログラムを開始する行番号"},
    {TextId::PanelGyouNo, "PanelGyouNo", "　実行行"},
    {TextId::PanelGyouNoHint, "PanelGyouNoHint", "次に実行する行番号"},
    {TextId::PanelStep, "PanelStep", "　ステップ"},
    {TextId::PanelStepHint, "PanelStepHint", "今まで実行したステップ数"},
    {TextId::PanelJikkou, "PanelJikkou", "ステップずつ　　"},
    {TextId::ButtonStandBy, "ButtonStandBy", "開始準備 (&S)"},
    {TextId::ButtonStandByHint, "ButtonStandByHint", "開始行→実行行，０→ステップ"},
    {TextId::ButtonTrace, "ButtonTrace", "１行実行 (&T)"},
    {TextId::ButtonTraceHint, "ButtonTraceHint", "１行だけ実行する"},
    {TextId::ButtonRun, "ButtonRun", "連続実行 (&R)"},
    {TextId::ButtonRunHint, "ButtonRunHint", "命令が空白の行で停止するまで実行する"},
    {TextId::ButtonPause, "ButtonPause", "一時停止 (&P)"},
    {TextId::ButtonPauseHint, "ButtonPauseHint", "連続実行の時，一時停止する"},
    {TextId::ButtonClose, "ButtonClose", "終了"},
    {TextId::ProgramHeaderRow, "ProgramHeaderRow", "行番号"},
    {TextId::ProgramHeaderOperation, "ProgramHeaderOperation", "　動作"},
    {TextId::ProgramHeaderOperand, "ProgramHeaderOperand", "　対象"},
    {TextId::ProgramHeaderComment, "ProgramHeaderComment", "　コメント"},
    {TextId::MemoryHeaderHole, "MemoryHeaderHole", "穴番号"},
    {TextId::MemoryHeaderCount, "MemoryHeaderCount", "　石の数"},
    {TextId::StringGridProgramName, "StringGridProgramName", "プログラム"},
    {TextId::StringGridMemoryName, "StringGridMemoryName", "メモリー"},
    {TextId::SpinEditStartName, "SpinEditStartName", "開始行"},
    {TextId::EditGyouNoName, "EditGyouNoName", "実行行"},
    {TextId::EditStepName, "EditStepName", "ステップ"},
    {TextId::EditJikkouName, "EditJikkouName", "ステップずつ"},
    // The cell with the focus: the grid's name, its row and its column's caption.
    {TextId::CellName, "CellName", "%1, %2 行, %3"},
    {TextId::OpenFilterProgram, "OpenFilterProgram", "sekiran ファイル (*.sek)"},
    {TextId::OpenFilterAll, "OpenFilterAll", "すべてのファイル (*)"},
    {TextId::SaveFilterProgram, "SaveFilterProgram", "Sekiranプログラム (*.sek)"},
    {TextId::SaveFilterAll, "SaveFilterAll", "すべてのプログラム (*)"},
    {TextId::OperandMessage, "OperandMessage", "不適切なオペランド"},
    {TextId::ConfirmCaption, "ConfirmCaption", "確認"},
    {TextId::AnswerYes, "AnswerYes", "はい(&Y)"},
    {TextId::AnswerNo, "AnswerNo", "いいえ(&N)"},
    {TextId::AnswerCancel, "AnswerCancel", "キャンセル"},
    {TextId::SaveQuestion, "SaveQuestion", "現在のプログラムを保存しますか"},
    {TextId::OverwriteChangedQuestion, "OverwriteChangedQuestion",
     "「%1」は、読み込みまたは保存の後にほかのプログラムで変更されています。"
     "上書きしますか"},
    {TextId::WriteWithoutCopyQuestion, "WriteWithoutCopyQuestion",
     "「%1」は読み出せないため、古い内容の控えを残せません。"
     "書き込みが途中で止まると、古い内容は失われます。上書きしますか"},
    {TextId::OpenLeftCopyQuestion, "OpenLeftCopyQuestion",
     "「%1」の保存が途中で止まったときの古い内容の控え「%2」が残っています。"
     "控えは %3 に、その保存の前の内容から作られました。%4"
     "控えを開きますか（はい: 控えの内容を「%1」の変更として開きます。"
     "いいえ: 「%1」を開きます）"},
    {TextId::LeftCopyFileWrittenSince, "LeftCopyFileWrittenSince",
     "「%1」はその後に書き込まれています。"
     "その保存が最後まで済んでいれば、「%1」のほうが新しい内容です。"},
    {TextId::OtherSaveWaiting, "OtherSaveWaiting", "「%1」にはほかのプログラムが書き込み中です。終わるのを待っています"},
    {TextId::EmergencyCopiesLeft, "EmergencyCopiesLeft",
     "保存されなかったプログラムの緊急コピーが次のフォルダーにあります。"
     "「ファイル」の「開く」で開けます。\n\n%1\n\n%2"},
    {TextId::EmergencyCopiesMore, "EmergencyCopiesMore", "ほか %1 件"},
    // Told on standard error where the window can ask nothing any more.
    {TextId::EmergencyCopyKept, "EmergencyCopyKept", "保存されていないプログラムを %1 に残しました"},
    {TextId::EmergencyCopyFailed, "EmergencyCopyFailed", "保存されていないプログラムを残せませんでした: %1"},
    {TextId::ConvertersMissing, "ConvertersMissing", "%1。\nプログラムを起動できません。"},
    {TextId::PageApplicationTitle, "PageApplicationTitle", "Sekiran"},
    {TextId::PageMenuBarName, "PageMenuBarName", "メニュー"},
    {TextId::SubMenuShare, "SubMenuShare", "リンクで共有 (&L)"},
    {TextId::SubMenuShareHint, "SubMenuShareHint", "プログラムとメモリーをリンクにする（どこにも送らない）"},
    {TextId::PageLinkCopied, "PageLinkCopied", "このページのリンクにプログラムとメモリーを入れました（コピー済み）:\n%1"},
    {TextId::PageLinkNotCopied, "PageLinkNotCopied",
     "このページのリンクにプログラムとメモリーを入れました（アドレス欄のリンクをコピーしてください）:\n%1"},
    {TextId::PageLinkUnreadable, "PageLinkUnreadable", "リンクからプログラムを読めませんでした。空のプログラムで始めます。"},
    {TextId::PageFileAccessDenied, "PageFileAccessDenied", "ファイルへのアクセスが拒否されました"},
    {TextId::PageUnknownError, "PageUnknownError", "予期しないエラー"},
};
// clang-format on

constexpr bool InIdOrder()
{
    for (std::size_t i = 0; i < std::size(Texts); ++i)
        if (static_cast<std::size_t>(Texts[i].Id) != i)
            return false;
    return true;
}
static_assert(InIdOrder(), "one row for each TextId, in its order");
static_assert(std::size(Texts) == static_cast<std::size_t>(TextId::PageUnknownError) + 1);

}  // namespace

const char* Text(TextId id)
{
    return Texts[static_cast<std::size_t>(id)].Text;
}

std::string TextWith(TextId id, std::string_view first, std::string_view second)
{
    std::string filled;
    for (std::string_view text = Text(id); !text.empty();) {
        if (text.size() >= 2 && text[0] == '%' && (text[1] == '1' || text[1] == '2')) {
            filled += text[1] == '1' ? first : second;
            text.remove_prefix(2);
        } else {
            filled += text[0];
            text.remove_prefix(1);
        }
    }
    return filled;
}

std::span<const ScreenText> ScreenTexts()
{
    return Texts;
}

}  // namespace sekiran
