// What a screen reader sees of the window, through Qt's accessibility tree:
// the program's file in the title panel, the captions of the columns, and the
// cell with the focus by its row and column.
#include <QAccessible>
#include <QAction>
#include <QTemporaryDir>
#include <QTest>

#include "GuiFixture.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;
using namespace sekiran::test;

class AccessibilityTest : public WindowFixture {
    Q_OBJECT

private slots:
    void TheTitleNamesTheOpenFile();
    void ConsoleFieldsAreDescribed();
    void CaptionsAreTexts();
    void TheFocusedCellTellsItsRowAndColumn_data();
    void TheFocusedCellTellsItsRowAndColumn();

private:
    // Every name in the tree under the window with that role.
    QStringList Names(QAccessible::Role role) const
    {
        QStringList names;
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            if (node->role() == role)
                names << node->text(QAccessible::Name);
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i));
        };
        walk(QAccessible::queryAccessibleInterface(form.get()));
        return names;
    }
    // The reader's way to the focus: from the window down through each focus child.
    QAccessibleInterface* Focus() const
    {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(form.get());
        while (QAccessibleInterface* child = node->focusChild())
            if (child == node)
                break;
            else
                node = child;
        return node;
    }
    QTemporaryDir folder;
};

void AccessibilityTest::TheTitleNamesTheOpenFile()
{
    QVERIFY(Names(QAccessible::StaticText).contains(QStringLiteral("プログラム（New.sek）")));
    const QString path = folder.filePath("add.sek");
    Write(path, "I\t1\t\r\n");
    watchdog->ExpectFile(path);
    Find<QAction>("SubMenuOpen")->trigger();
    QCOMPARE(Title(), QStringLiteral("プログラム（add.sek）"));
    const QStringList texts = Names(QAccessible::StaticText);
    QVERIFY2(texts.contains(QStringLiteral("プログラム（add.sek）")), qPrintable(texts.join(" | ")));
    QVERIFY(!texts.contains(QStringLiteral("プログラム（New.sek）")));
    // The table and its cells carry the title too, for a reader that only
    // hears the focus.
    QCOMPARE(ProgramGrid()->accessibleName(), QStringLiteral("プログラム（add.sek）"));
    ProgramGrid()->setFocus();
    QAccessibleInterface* cell = Focus();
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("プログラム, 1 行, 動作"));
    QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("プログラム（add.sek）"));
}

void AccessibilityTest::ConsoleFieldsAreDescribed()
{
    const std::pair<const char*, QString> descriptions[] = {
        {"SpinEditStart", QStringLiteral("プログラムを開始する行番号")},
        {"EditGyouNo", QStringLiteral("次に実行する行番号")},
        {"EditStep", QStringLiteral("今まで実行したステップ数")},
    };
    for (const auto& [name, description] : descriptions) {
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(Find(name));
        QVERIFY2(field, name);
        QCOMPARE(field->text(QAccessible::Description), description);
    }
}

void AccessibilityTest::CaptionsAreTexts()
{
    const QStringList texts = Names(QAccessible::StaticText);
    for (const QString& caption : {QStringLiteral("メモリー"), QStringLiteral("コンソール")})
        QVERIFY2(texts.contains(caption), qPrintable(caption + " not in " + texts.join(" | ")));
    // A caption beside its field names the group the field is in.
    QVERIFY(Names(QAccessible::Grouping).contains(QStringLiteral("開始行")));
}

void AccessibilityTest::TheFocusedCellTellsItsRowAndColumn_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("heard");
    QTest::newRow("operand") << "StringGridProgram" << 3 << 2 << "プログラム, 3 行, 対象: 1";
    QTest::newRow("comment") << "StringGridProgram" << 3 << 3 << "プログラム, 3 行, コメント: one";
    QTest::newRow("stones") << "StringGridMemory" << 7 << 1 << "メモリー, 7 行, 石の数:          0";
}

void AccessibilityTest::TheFocusedCellTellsItsRowAndColumn()
{
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, heard);
    form->Machine().Program.SetLine(3, {"I", "1", "one"});
    form->RefreshFromMachine();
    // Another cell first: the name follows the current cell.
    FocusCell(Find<EditingGrid>(grid.toLatin1().constData()), 1, 1);
    Find<EditingGrid>(grid.toLatin1().constData())->SetCurrentCell(row, column);
    QAccessibleInterface* focus = Focus();
    QVERIFY(focus);
    QCOMPARE(focus->object(), QApplication::focusWidget());
    QCOMPARE(focus->role(), QAccessible::EditableText);
    QCOMPARE(focus->text(QAccessible::Name) + ": " + focus->text(QAccessible::Value), heard);
}

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
