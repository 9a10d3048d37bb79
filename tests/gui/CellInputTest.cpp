// What a program cell takes in from a paste, a drop, an input method or a
// typed control character: never a character that its column cannot hold in
// the file, so a saved program reopens with the same lines.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include "GuiFixture.h"
#include "gui/ShiftJisText.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;
using namespace sekiran::test;

// Each test sets cells through form->Machine().Program, acts on the program grid's cell editor,
// then checks both the editor's text and the cell's stored text, so a rule kept by only one of the
// two fails.
class CellInputTest : public WindowFixture {
    Q_OBJECT

private slots:
    void InsertedTextKeepsWhatItsColumnHolds_data();
    void InsertedTextKeepsWhatItsColumnHolds();
    void TypedControlCharactersChangeNoText_data();
    void TypedControlCharactersChangeNoText();
    void PastedProgramReopensWithTheSameLines();
    void TextsReadFromAFileStayAsRead();
    void CellsHoldNoMoreBytesThanTheFileGivesBack_data();
    void CellsHoldNoMoreBytesThanTheFileGivesBack();
    void ALongestOperationSavesAndReopens();

private:
    QLineEdit* Editor() const { return ProgramGrid()->Editor(); }
    // Puts `text` into the current cell the way `how` names.
    void Insert(const QString& how, const QString& text)
    {
        QLineEdit* editor = Editor();
        // The whole text arrives as one commit string with no key events, so the column's rules
        // must hold for text that never passes through key handling.
        if (how == "input method") {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(editor, &commit);
            return;
        }
        if (how == "typing") {
            TypeInto(ProgramGrid(), text);
            return;
        }
        // The enter event goes first, as in a real drag, then the drop at the same point; both are
        // sent synchronously, so the QMimeData on the stack outlives them.
        if (how == "drop") {
            QMimeData data;
            data.setText(text);
            // Two pixels in from the right edge, past the existing text, so a drop lands after it,
            // as the expected "ab" + kept assumes.
            const QPoint end(editor->width() - 2, editor->height() / 2);
            QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(editor, &enter);
            QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(editor, &drop);
            return;
        }
        // The remaining three ways all paste from the system clipboard, so it is filled first; any
        // other name fails the test at once.
        QApplication::clipboard()->setText(text);
        if (how == "ctrl+v")
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        else if (how == "shift+insert")
            QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
        else if (how == "menu")
            PasteFromTheContextMenu();
        else
            QFAIL(qPrintable("no way to insert: " + how));
    }
    void PasteFromTheContextMenu()
    {
        QLineEdit* editor = Editor();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4), editor->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(editor, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* paste = nullptr;
        // Entries may carry a shortcut after a TAB, so only the part before it is compared,
        // against QLineEdit's own translation of "&Paste", which matches in whatever language Qt
        // runs.
        for (QAction* action : menu->actions())
            if (action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste"))
                paste = action;
        QVERIFY(paste);
        paste->trigger();
        menu->close();
    }
    QTemporaryDir folder;
};

// Each row gives a way in, a column (1 operation, 2 operand, 3 comment), the text inserted after
// "ab" and what stays. The rows bear out these rules: from the first CR or LF on, text is dropped;
// 0x1A goes anywhere; TAB stays only in the comment; other control characters stay. So "a\tb\x1a
// c" keeps "a\tb c" in the comment, while "I\t3" keeps "I3" in the operation.
void CellInputTest::InsertedTextKeepsWhatItsColumnHolds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    const int operation = 1, operand = 2, comment = 3;
    QTest::newRow("line ends, comment") << "ctrl+v" << comment << "one\r\ntwo\x1a"
                                        << "one";
    QTest::newRow("LF alone") << "shift+insert" << comment << "one\ntwo"
                              << "one";
    QTest::newRow("CR alone") << "menu" << comment << "one\rtwo"
                              << "one";
    QTest::newRow("TAB and end mark, comment") << "ctrl+v" << comment << "a\tb\x1a c"
                                               << "a\tb c";
    QTest::newRow("TAB, operation") << "ctrl+v" << operation << "I\t3"
                                    << "I3";
    QTest::newRow("TAB, operand") << "shift+insert" << operand << "\t7\x1a"
                                  << "7";
    QTest::newRow("an empty first line") << "ctrl+v" << operand << "\n7"
                                         << "";
    // The literal is split after "\x1b" because a hex escape takes every hex digit that follows;
    // "\x1bb" would be one character.
    QTest::newRow("other control characters stay") << "ctrl+v" << comment
                                                   << "a\x01\x1b"
                                                      "b"
                                                   << "a\x01\x1b"
                                                      "b";
    QTest::newRow("menu, operand") << "menu" << operand << "1\t2\r\n3"
                                   << "12";
    QTest::newRow("drop") << "drop" << operation << "J\t1\r\nI"
                          << "J1";
    QTest::newRow("input method") << "input method" << comment << "x\ny"
                                  << "x";
    // Characters Shift-JIS lacks stay out, wherever they come from: the file would keep them as '?'.
    QTest::newRow("letters Shift-JIS lacks, paste") << "ctrl+v" << comment << QStringLiteral("café 😀!") << "caf !";
    QTest::newRow("letters Shift-JIS lacks, typing") << "typing" << operation << QStringLiteral("Ié") << "I";
    QTest::newRow("letters Shift-JIS lacks, drop") << "drop" << operand << QStringLiteral("1é2") << "12";
    QTest::newRow("letters Shift-JIS lacks, input method") << "input method" << comment << QStringLiteral("üx") << "x";
}

void CellInputTest::InsertedTextKeepsWhatItsColumnHolds()
{
    QFETCH(QString, how);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    form->Machine().Program.SetText(2, Field(column), "ab");
    FocusCell(ProgramGrid(), 2, column);
    Editor()->deselect();
    Editor()->end(false);
    Insert(how, text);
    QCOMPARE(Editor()->text(), "ab" + kept);
    QCOMPARE(form->Machine().Program.Text(2, Field(column)), ("ab" + kept).toStdString());
}

void CellInputTest::TypedControlCharactersChangeNoText_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    // Ctrl with a letter, as a real X server sends it.
    QTest::newRow("ctrl+m") << int(Qt::Key_M) << "\r";
    QTest::newRow("ctrl+j") << int(Qt::Key_J) << "\n";
    QTest::newRow("ctrl+z") << int(Qt::Key_Z) << "\x1a";
    QTest::newRow("ctrl+i") << int(Qt::Key_I) << "\t";
}

// For each column the cell is reset to "abc", the console readied and the modified flag cleared,
// so the checks after the key can pass only because of that key.
void CellInputTest::TypedControlCharactersChangeNoText()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    for (int column = 1; column <= 3; ++column) {
        form->Machine().Program.SetText(1, Field(column), "abc");
        Button("ButtonStandBy")->click();
        FocusCell(ProgramGrid(), 1, column);
        form->Document().SetModified(false);
        QTest::sendKeyEvent(QTest::KeyAction::Press, Editor(), Qt::Key(key), text, Qt::ControlModifier);
        QTest::sendKeyEvent(QTest::KeyAction::Release, Editor(), Qt::Key(key), text, Qt::ControlModifier);
        QCOMPARE(form->Machine().Program.Text(1, Field(column)), std::string("abc"));
        // The character is typed all the same: it marks the document and stops the console.
        QVERIFY(form->Document().Modified());
        QVERIFY(!Ready());
        // The current cell stays: CR and LF are not taken as Enter, nor TAB as a move to the next
        // column.
        QCOMPARE(QPoint(ProgramGrid()->Row(), ProgramGrid()->Column()), QPoint(1, column));
    }
}

void CellInputTest::PastedProgramReopensWithTheSameLines()
{
    const QString path = folder.filePath("pasted.sek");
    const struct {
        int Row, Column;
        const char* Text;
    } pastes[] = {
        {1, 1, "I\t"}, {1, 2, "1\r\n"}, {1, 3, "one\r\ntwo\x1a"}, {2, 1, "J"}, {2, 2, "\t1"}, {2, 3, "a\tb"},
    };
    for (const auto& p : pastes) {
        FocusCell(ProgramGrid(), p.Row, p.Column);
        Insert("ctrl+v", QString::fromLatin1(p.Text));
    }
    // The path goes to the watchdog before each Save As and Open, so it is in place when that
    // action's file dialog comes up.
    watchdog->ExpectFile(path);
    Find<QAction>("SubMenuSaveAs")->trigger();
    QCOMPARE(Read(path), QByteArray("I\t1\tone\r\nJ\t1\ta\tb\r\n"));
    const ProgramLine one{"I", "1", "one"}, two{"J", "1", "a\tb"};

    Find<QAction>("SubMenuNew")->trigger();
    watchdog->ExpectFile(path);
    Find<QAction>("SubMenuOpen")->trigger();
    QCOMPARE(form->Machine().Program.Line(1), one);
    QCOMPARE(form->Machine().Program.Line(2), two);
    QVERIFY(form->Machine().Program.Line(3).Empty());
}

void CellInputTest::TextsReadFromAFileStayAsRead()
{
    // In a file with a CR, LFs are ordinary bytes: they stay in the line's texts.
    const QString path = folder.filePath("lf.sek");
    // The only CR is at the end, so this is one line: "I", then "one\nI" up to the next TAB as
    // operand, then "two\n" as comment.
    Write(path, "I\tone\nI\ttwo\n\r\n");
    watchdog->ExpectFile(path);
    Find<QAction>("SubMenuOpen")->trigger();
    const ProgramLine read{"I", "one\nI", "two\n"};
    QCOMPARE(form->Machine().Program.Line(1), read);
    // Editing another cell, and typing into this one, keeps its LFs.
    FocusCell(ProgramGrid(), 1, 3);
    QCOMPARE(Editor()->text(), QStringLiteral("two\n"));
    Editor()->end(false);
    TypeInto(ProgramGrid(), "!");
    QCOMPARE(form->Machine().Program.Text(1, Field::Comment), std::string("two\n!"));
    QCOMPARE(form->Machine().Program.Text(1, Field::Operand), std::string("one\nI"));
}

// The rows bear out the limits: the operation holds 254 bytes alone, while operand and comment
// share 254 Shift-JIS bytes, so "cc" beside an operand leaves it 252 and a 254-byte operand leaves
// the comment none.
void CellInputTest::CellsHoldNoMoreBytesThanTheFileGivesBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("operand");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    const int operation = 1, operand = 2, comment = 3;
    const QString x300(300, u'x');
    const QString a200(200, u'あ');  // two bytes each in Shift-JIS
    QTest::newRow("operation, typing") << "typing" << operation << ""
                                       << "" << x300 << QString(254, u'x');
    QTest::newRow("operation, paste") << "ctrl+v" << operation << ""
                                      << "" << x300 << QString(254, u'x');
    QTest::newRow("operand, paste") << "ctrl+v" << operand << ""
                                    << "" << x300 << QString(254, u'x');
    QTest::newRow("operand beside a comment, typing") << "typing" << operand << ""
                                                      << "cc" << x300 << QString(252, u'x');
    QTest::newRow("comment beside an operand, drop") << "drop" << comment << "12"
                                                     << "" << x300 << QString(252, u'x');
    QTest::newRow("comment, input method") << "input method" << comment << ""
                                           << "" << x300 << QString(254, u'x');
    QTest::newRow("double-byte characters, typing") << "typing" << comment << ""
                                                    << "" << a200 << QString(127, u'あ');
    // With operand "1", 253 bytes are free: 126 two-byte characters take 252, and a 127th would
    // need two where one is left, so it is dropped whole.
    QTest::newRow("no half of a double-byte character") << "shift+insert" << comment << "1"
                                                        << "" << a200 << QString(126, u'あ');
    QTest::newRow("a full operand leaves no room for a comment") << "typing" << comment << QString(254, u'9') << ""
                                                                 << "c"
                                                                 << "";
}

void CellInputTest::CellsHoldNoMoreBytesThanTheFileGivesBack()
{
    QFETCH(QString, how);
    QFETCH(int, column);
    QFETCH(QString, operand);
    QFETCH(QString, comment);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    form->Machine().Program.SetText(1, Field::Operand, operand.toStdString());
    form->Machine().Program.SetText(1, Field::Comment, comment.toStdString());
    FocusCell(ProgramGrid(), 1, column);
    // Selecting all makes the insertion replace the cell, so its old text counts nothing against
    // the limit.
    Editor()->selectAll();
    Insert(how, text);
    QCOMPARE(Editor()->text(), kept);
    QCOMPARE(form->Machine().Program.Text(1, Field(column)), EncodeShiftJis(kept));
    // Typed over, a selection makes room again; a drop goes beside it and finds none.
    Editor()->setSelection(0, 1);
    Insert(how, QStringLiteral("y"));
    // Traced: 254 x's with the first selected, a typed "y" gives "y" and 253 x's; a drop goes to
    // the end, finds no room and changes nothing; where nothing was kept, "y" finds no room
    // either.
    QCOMPARE(Editor()->text(), kept.isEmpty() || how == "drop" ? kept : "y" + kept.mid(1));
}

void CellInputTest::ALongestOperationSavesAndReopens()
{
    // 300 bytes typed at line 1, J 1 at line 2: the file reopens whole.
    const QString path = folder.filePath("long.sek");
    FocusCell(ProgramGrid(), 1, 1);
    TypeInto(ProgramGrid(), QString(300, u'I'));
    FocusCell(ProgramGrid(), 2, 1);
    TypeInto(ProgramGrid(), "J");
    FocusCell(ProgramGrid(), 2, 2);
    TypeInto(ProgramGrid(), "1");
    watchdog->ExpectFile(path);
    Find<QAction>("SubMenuSaveAs")->trigger();
    Find<QAction>("SubMenuNew")->trigger();
    watchdog->ExpectFile(path);
    Find<QAction>("SubMenuOpen")->trigger();
    QCOMPARE(watchdog->Unexpected(), QStringList());
    QCOMPARE(form->Machine().Program.Line(1), (ProgramLine{std::string(254, 'I'), "", ""}));
    QCOMPARE(form->Machine().Program.Line(2), (ProgramLine{"J", "1", ""}));
}

QTEST_MAIN(CellInputTest)
#include "CellInputTest.moc"
