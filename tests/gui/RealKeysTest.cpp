// Keys from a real X server (Xvfb, typed by xdotool) reach the program grid's
// character event as QTest's do, though their texts differ.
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

class RealKeysTest : public sekiran::test::RealXFixture {
    Q_OBJECT

public:
    RealKeysTest() : RealXFixture(true) {}

private slots:
    void KeysTypedUnderX_data();
    void KeysTypedUnderX();
};

void RealKeysTest::KeysTypedUnderX_data()
{
    QTest::addColumn<QString>("keys");  // as xdotool names them
    QTest::addColumn<QString>("cellBefore");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("cellAfter");
    QTest::newRow("letter") << "x"
                            << "" << true << "x";
    QTest::newRow("ctrl+c") << "ctrl+c"
                            << "ab" << true << "ab";
    QTest::newRow("ctrl+z") << "ctrl+z"
                            << "" << true << "";
    QTest::newRow("ctrl+@") << "ctrl+at"
                            << "ab" << true << "ab";
    QTest::newRow("ctrl+^") << "ctrl+asciicircum"
                            << "ab" << true << "ab";
    QTest::newRow("escape") << "Escape"
                            << "ab" << true << "ab";
    QTest::newRow("return") << "Return"
                            << "ab" << true << "ab";
    QTest::newRow("shift+tab") << "shift+Tab"
                               << "" << true << "";
    QTest::newRow("delete") << "Home Delete"
                            << "ab" << false << "b";
    QTest::newRow("arrows") << "Left Right"
                            << "ab" << false << "ab";
    QTest::newRow("f2") << "F2"
                        << "ab" << false << "ab";
}

void RealKeysTest::KeysTypedUnderX()
{
    const QString xdotool = Xdotool();
    QFETCH(QString, keys);
    QFETCH(QString, cellBefore);
    QFETCH(bool, typed);
    QFETCH(QString, cellAfter);

    TFormSekiran form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Machine().Program.SetText(2, Field::Comment, cellBefore.toStdString());
    form.findChild<QPushButton*>("ButtonStandBy")->click();
    auto* grid = form.findChild<EditingGrid*>("StringGridProgram");
    grid->setFocus();
    grid->SetCurrentCell(2, 3);
    QTRY_VERIFY(grid->Editor()->hasFocus());

    QVERIFY(sekiran::test::TypeWithXdotool(xdotool, keys.split(' ')));

    QCOMPARE(form.Document().Modified(), typed || cellAfter != cellBefore);
    QCOMPARE(form.RunControl().State() == ConsoleState::Stopped, typed);
    QCOMPARE(QString::fromStdString(form.Machine().Program.Text(2, Field::Comment)), cellAfter);
    if (keys == "shift+Tab")
        QCOMPARE(QPoint(grid->Row(), grid->Column()), QPoint(2, 2));
}

QTEST_MAIN(RealKeysTest)
#include "RealKeysTest.moc"
