// The real window on an X server with a window manager: shown, active, its
// frame fitted and centred, laid out, and pictured.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "GuiFixture.h"
#include "SekiranU.h"
#include "gui/ShiftJisText.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;

class ScreenshotTest : public sekiran::test::RealXFixture {
    Q_OBJECT

public:
    ScreenshotTest() : RealXFixture(false) {}

private slots:
    void RealWindowUnderX();
};

void ScreenshotTest::RealWindowUnderX()
{
    const QString picture = QDir::current().filePath("screenshot.png");

    TFormSekiran form;
    QWidget* close = form.findChild<QWidget*>("ButtonClose");
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The whole window is 580 high, frame included, and centred on the
    // desktop with a half pixel rounded up.
    QTRY_VERIFY(!form.windowHandle()->frameMargins().isNull());
    QTRY_COMPARE(form.frameGeometry().height(), 580);
    QCOMPARE(form.width(), 908);
    const QRect frame = form.frameGeometry();
    const QRect desktop = form.screen()->virtualGeometry();
    QCOMPARE(frame.x() - desktop.x(), (desktop.width() - frame.width() + 1) / 2);
    QCOMPARE(frame.y() - desktop.y(), (desktop.height() - frame.height() + 1) / 2);
    // The close button, at 494 in a column 580 high less the menu, keeps its
    // distance to the column's bottom.
    QWidget* column = form.findChild<QWidget*>("PanelMain");
    QCOMPARE(column->height() - close->geometry().bottom() - 1, 580 - form.menuBar()->height() - 494 - 25);
    QCOMPARE(QApplication::focusWidget(), close);

    // A first program: moves the stones of hole 2 into hole 1.
    const struct {
        const char* Operation;
        const char* Operand;
        const char* Comment;
    } lines[] = {
        {"/", "", "穴２の石を穴１へ移す"}, {"D", "2", "穴２から１個取る"}, {"J", "6", "穴２が空なら終わり"},
        {"I", "1", "穴１に１個入れる"},    {"J", "2", "繰り返す"},
    };
    int line = 1;
    for (const auto& l : lines)
        form.Machine().Program.SetLine(line++, {l.Operation, l.Operand, EncodeShiftJis(QString::fromUtf8(l.Comment))});
    form.Machine().Memory.SetMemory(1, 3);
    form.Machine().Memory.SetMemory(2, 4);
    form.RefreshFromMachine();
    QTest::mouseClick(form.findChild<QPushButton*>("ButtonStandBy"), Qt::LeftButton);
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(form.findChild<QPushButton*>("ButtonTrace"), Qt::LeftButton);
    QCOMPARE(form.findChild<QLineEdit*>("EditGyouNo")->text(), QStringLiteral("        2"));
    QCOMPARE(form.findChild<QLineEdit*>("EditStep")->text(), QStringLiteral("        3"));
    QCOMPARE(form.findChild<EditingGrid*>("StringGridMemory")->CellText(1, 1), QStringLiteral("         4"));
    QTest::qWait(200);  // let the X server draw what was painted

    QCOMPARE(form.frameGeometry(), frame);
    const QPixmap shot = form.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    QCOMPARE(shot.size(), frame.size());
    QVERIFY2(shot.save(picture, "PNG"), qPrintable(picture));
    QCOMPARE(QPixmap(picture).size(), frame.size());
    qInfo("screenshot written to %s", qPrintable(picture));
}

QTEST_MAIN(ScreenshotTest)
#include "ScreenshotTest.moc"
