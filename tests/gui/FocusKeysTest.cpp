// The keyboard alone, with keys typed by xdotool on a real X server: F6 and
// Shift+F6 move the focus from column to column, Enter presses a button.
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "GuiFixture.h"
#include "SekiranU.h"
#include "XdotoolKeys.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;

class FocusKeysTest : public sekiran::test::RealXFixture {
    Q_OBJECT

public:
    FocusKeysTest() : RealXFixture(true) {}

private slots:
    void init();
    void F6GoesFromColumnToColumn_data();
    void F6GoesFromColumnToColumn();
    void F6OutOfTheMemoryTableCommitsIt();
    void EnterAfterF6KeepsTheWindow_data();
    void EnterAfterF6KeepsTheWindow();
    void EnterPressesTheFocusedButton();

private:
    std::unique_ptr<TFormSekiran> form;
    QString xdotool;

    void Keys(const QString& keys);
    // The control with the focus, a grid for its editor.
    QString Focused() const;
    EditingGrid* Grid(const char* name) const { return form->findChild<EditingGrid*>(name); }
};

void FocusKeysTest::init()
{
    RealXFixture::init();
    xdotool = Xdotool();
    form = std::make_unique<TFormSekiran>();
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void FocusKeysTest::Keys(const QString& keys)
{
    QVERIFY(sekiran::test::TypeWithXdotool(xdotool, keys.split(' ')));
}

QString FocusKeysTest::Focused() const
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().endsWith("Editor") && !w->objectName().startsWith("qt_"))
            return w->objectName();
    return QString();
}

void FocusKeysTest::F6GoesFromColumnToColumn_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("to");
    QTest::newRow("program, F6") << "StringGridProgram"
                                 << "F6"
                                 << "StringGridMemory";
    QTest::newRow("memory, F6") << "StringGridMemory"
                                << "F6"
                                << "SpinEditStart";
    QTest::newRow("console, F6") << "EditJikkou"
                                 << "F6"
                                 << "StringGridProgram";
    QTest::newRow("all round") << "StringGridProgram"
                               << "F6 F6 F6"
                               << "StringGridProgram";
    QTest::newRow("program, Shift+F6") << "StringGridProgram"
                                       << "shift+F6"
                                       << "SpinEditStart";
    QTest::newRow("console, Shift+F6") << "ButtonClose"
                                       << "shift+F6"
                                       << "StringGridMemory";
    QTest::newRow("memory, Shift+F6") << "StringGridMemory"
                                      << "shift+F6"
                                      << "StringGridProgram";
}

void FocusKeysTest::F6GoesFromColumnToColumn()
{
    QFETCH(QString, from);
    QFETCH(QString, keys);
    QFETCH(QString, to);
    form->findChild<QWidget*>(from)->setFocus();
    QCOMPARE(Focused(), from);
    Keys(keys);
    QCOMPARE(Focused(), to);
    // F6 types nothing into a cell.
    QVERIFY(!form->Document().Modified());
}

void FocusKeysTest::F6OutOfTheMemoryTableCommitsIt()
{
    form->findChild<QPushButton*>("ButtonStandBy")->click();
    EditingGrid* memory = Grid("StringGridMemory");
    memory->setFocus();
    memory->SetCurrentCell(3, 1);
    // Entering the memory table stops the console, as any way in does.
    QCOMPARE(form->RunControl().State(), ConsoleState::Stopped);
    Keys("ctrl+a 4 2");
    QCOMPARE(form->Machine().Memory.Count(3), 0u);
    Keys("F6");
    QCOMPARE(Focused(), QStringLiteral("SpinEditStart"));
    QCOMPARE(form->Machine().Memory.Count(3), 42u);
}

void FocusKeysTest::EnterAfterF6KeepsTheWindow_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("key");
    QTest::newRow("memory, F6") << "StringGridMemory"
                                << "F6";
    QTest::newRow("program, Shift+F6") << "StringGridProgram"
                                       << "shift+F6";
}

void FocusKeysTest::EnterAfterF6KeepsTheWindow()
{
    QFETCH(QString, from);
    QFETCH(QString, key);
    form->Machine().Program.SetLine(1, {"I", "2", ""});
    form->findChild<QWidget*>(from)->setFocus();
    QVERIFY(!form->testAttribute(Qt::WA_KeyboardFocusChange));
    Keys(key);
    QCOMPARE(Focused(), QStringLiteral("SpinEditStart"));
    // The focus frame shows, as after Tab.
    QVERIFY(form->testAttribute(Qt::WA_KeyboardFocusChange));
    Keys("Return");
    QVERIFY(form->isVisible());
    QCOMPARE(Focused(), QStringLiteral("SpinEditStart"));
    QCOMPARE(form->Machine().Program.Line(1).Operation, std::string("I"));
    // Tab still goes on from there as before.
    Keys("Tab Tab Tab Tab");
    QCOMPARE(Focused(), QStringLiteral("ButtonStandBy"));
}

void FocusKeysTest::EnterPressesTheFocusedButton()
{
    form->Machine().Program.SetLine(1, {"I", "2", ""});
    form->RefreshFromMachine();
    // From the close button, Tab through the console to Prepare.
    QCOMPARE(Focused(), QStringLiteral("ButtonClose"));
    Keys("Tab Tab Tab Tab Tab");
    QCOMPARE(Focused(), QStringLiteral("ButtonStandBy"));
    Keys("Return");
    QCOMPARE(form->RunControl().State(), ConsoleState::Ready);
    QCOMPARE(Focused(), QStringLiteral("ButtonTrace"));
    Keys("KP_Enter");
    QCOMPARE(form->Machine().Memory.Count(2), 1u);
    QCOMPARE(form->findChild<QLineEdit*>("EditStep")->text(), QStringLiteral("        1"));
}

QTEST_MAIN(FocusKeysTest)
#include "FocusKeysTest.moc"
