// Drops on the window: files open as Open opens them, wherever they land;
// a text dropped into a cell is taken as a paste is.
#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "GuiFixture.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;
using namespace sekiran::test;

class DropTest : public WindowFixture {
    Q_OBJECT

private slots:
    void AFileDroppedAnywhereOpens_data();
    void AFileDroppedAnywhereOpens();
    void TheSaveQuestionComesFirst();
    void TheFirstProgramFileOfSeveralOpens();
    void ANonProgramGivesOpensMessage();
    void ATextDropIsAPasteThatChangesTheProgram();
    void ATextDroppedOnAnotherCellIsPastedThere();

private:
    QTemporaryDir folder;

    QString Program(const QString& name, const QByteArray& text)
    {
        const QString path = folder.filePath(name);
        Write(path, text);
        return path;
    }
    // What a file manager gives: the files' addresses, and as text too.
    static std::unique_ptr<QMimeData> Files(const QStringList& paths)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        QStringList text;
        for (const QString& path : paths) {
            urls << QUrl::fromLocalFile(path);
            text << urls.back().toString();
        }
        data->setUrls(urls);
        data->setText(text.join('\n'));
        return data;
    }
    // Drags `data` onto the middle of `target` and drops it there; true when
    // the drop was taken.
    static bool Drop(QWidget* target, const QMimeData& data)
    {
        return DropAt(target, QRectF(target->rect()).center(), data);
    }
    static bool DropAt(QWidget* target, QPointF at, const QMimeData& data)
    {
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, enter.dropAction(), &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
    // The document's file name as a path.
    QString FileName() const { return QString::fromStdString(form->Document().FileName()); }
};

void DropTest::AFileDroppedAnywhereOpens_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("program cell") << "StringGridProgramEditor";
    QTest::newRow("memory cell") << "StringGridMemoryEditor";
    QTest::newRow("close button") << "ButtonClose";
    QTest::newRow("console caption") << "PanelConsole";
}

void DropTest::AFileDroppedAnywhereOpens()
{
    QFETCH(QString, target);
    const QString path = Program("copy.sek", "I\t1\tone\r\nJ\t1\t\r\n");
    QVERIFY(Drop(Find(target.toLatin1().constData()), *Files({path})));
    QTRY_COMPARE(FileName(), path);
    QCOMPARE(Title(), QStringLiteral("プログラム（copy.sek）"));
    QCOMPARE(form->Machine().Program.Line(1).Comment, std::string("one"));
    QCOMPARE(form->Machine().Program.Line(2).Operation, std::string("J"));
    QVERIFY(!form->Document().Modified());
    // No cell took the address as text.
    QCOMPARE(ProgramGrid()->Editor()->text(), QStringLiteral("I"));
    QCOMPARE(MemoryGrid()->Editor()->text(), QStringLiteral("         0"));
}

void DropTest::TheSaveQuestionComesFirst()
{
    const QString path = Program("other.sek", "D\t2\t\r\n");
    FocusCell(ProgramGrid(), 1, 1);
    TypeInto(ProgramGrid(), "I");
    QVERIFY(form->Document().Modified());

    QString question;
    bool takenWhileAsked = true;
    watchdog->Expect([&](QWidget* modal) {
        question = static_cast<QMessageBox*>(modal)->text();
        // The window takes no second drop while it asks.
        takenWhileAsked = Drop(ProgramGrid()->Editor(), *Files({path}));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QVERIFY(Drop(ProgramGrid()->Editor(), *Files({path})));
    QTRY_COMPARE(watchdog->Pending(), std::size_t{0});
    QCOMPARE(question, QStringLiteral("現在のプログラムを保存しますか"));
    QVERIFY(!takenWhileAsked);
    // Cancelled: the open is given up and the typed program stays.
    QTest::qWait(50);
    QCOMPARE(FileName(), QStringLiteral("New.sek"));
    QCOMPARE(form->Machine().Program.Line(1).Operation, std::string("I"));
    QVERIFY(form->Document().Modified());

    watchdog->ExpectBox("いいえ(&N)");
    QVERIFY(Drop(ProgramGrid()->Editor(), *Files({path})));
    QTRY_COMPARE(FileName(), path);
    QCOMPARE(form->Machine().Program.Line(1).Operation, std::string("D"));
    QVERIFY(!form->Document().Modified());
}

void DropTest::TheFirstProgramFileOfSeveralOpens()
{
    const QString notes = Program("notes.txt", "not this\r\n");
    const QString first = Program("first.SEK", "I\t1\t\r\n");
    const QString second = Program("second.sek", "I\t2\t\r\n");
    QVERIFY(Drop(ProgramGrid()->Editor(), *Files({notes, first, second})));
    QTRY_COMPARE(FileName(), first);
    QCOMPARE(form->Machine().Program.Line(1).Operand, std::string("1"));
}

void DropTest::ANonProgramGivesOpensMessage()
{
    // A folder, as a file manager drops one: Open's report of a file it may not read.
    const QString path = folder.filePath("sub.sek");
    QVERIFY(QDir().mkdir(path));
    watchdog->ExpectBox("OK");
    QVERIFY(Drop(Find("PanelMemoryTop"), *Files({path})));
    QTRY_COMPARE(watchdog->Boxes().size(), std::size_t{1});
    QCOMPARE(watchdog->Boxes()[0].Text, QStringLiteral("ファイルへのアクセスが拒否されました."));
    QCOMPARE(FileName(), path);
    QVERIFY(!form->Document().Modified());
}

void DropTest::ATextDropIsAPasteThatChangesTheProgram()
{
    FocusCell(ProgramGrid(), 2, 1);
    QMimeData text;
    // Its first line only, without the TAB an operation cannot hold.
    text.setText(QStringLiteral("I\t7\r\nJ 1"));
    QVERIFY(Drop(ProgramGrid()->Editor(), text));
    QCOMPARE(form->Machine().Program.Line(2).Operation, std::string("I7"));
    QVERIFY(form->Document().Modified());

    // A web address is a text like any other.
    FocusCell(ProgramGrid(), 3, 3);
    QMimeData link;
    link.setUrls({QUrl("https://example.org/a.sek")});
    link.setText("https://example.org/a.sek");
    QVERIFY(Drop(ProgramGrid()->Editor(), link));
    QCOMPARE(form->Machine().Program.Line(3).Comment, std::string("https://example.org/a.sek"));
    QCOMPARE(FileName(), QStringLiteral("New.sek"));
}

void DropTest::ATextDroppedOnAnotherCellIsPastedThere()
{
    form->Machine().Program.SetLine(5, {"I", "old", ""});
    form->RefreshFromMachine();
    FocusCell(ProgramGrid(), 1, 1);
    EditingGrid* grid = ProgramGrid();
    const QModelIndex target = grid->model()->index(4, 1);
    QMimeData text;
    text.setText(QStringLiteral("12\r\nJ"));
    QVERIFY(DropAt(grid->viewport(), QRectF(grid->visualRect(target)).center(), text));
    // The whole cell is replaced, as by a paste after entering it; line 1 is untouched.
    QCOMPARE(form->Machine().Program.Line(5).Operand, std::string("12"));
    QCOMPARE(form->Machine().Program.Line(1).Operation, std::string());
    QCOMPARE(grid->Row(), 5);
    QCOMPARE(grid->Column(), 2);
    QCOMPARE(grid->Editor()->text(), QStringLiteral("12"));
    QVERIFY(form->Document().Modified());

    // The memory takes a count the same way; the fixed column takes nothing.
    EditingGrid* memory = MemoryGrid();
    QMimeData count;
    count.setText(QStringLiteral("7"));
    QVERIFY(DropAt(memory->viewport(), QRectF(memory->visualRect(memory->model()->index(2, 0))).center(), count));
    QCOMPARE(memory->Row(), 3);
    QCOMPARE(memory->Editor()->text().trimmed(), QStringLiteral("7"));
    QVERIFY(!DropAt(grid->verticalHeader()->viewport(), QPointF(5, 5), text));
}

QTEST_MAIN(DropTest)
#include "DropTest.moc"
