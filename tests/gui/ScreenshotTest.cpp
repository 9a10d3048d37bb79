// The real window on an X server: shown, active, laid out, and pictured.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "SekiranU.h"
#include "gui/ShiftJisText.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;

class ScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void RealWindowUnderX();
};

void ScreenshotTest::RealWindowUnderX()
{
    if (QGuiApplication::platformName() != "xcb")
        QSKIP("needs the xcb platform (run through run-under-xvfb.sh)");
    const QString picture = QDir::current().filePath("screenshot.png");

    TFormSekiran form;
    form.show();
    form.activateWindow();  // no window manager under Xvfb
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.width(), 908);
    QCOMPARE(form.height(), 580);
    QCOMPARE(QApplication::focusWidget(), form.findChild<QWidget*>("ButtonClose"));

    // A first program: moves the stones of hole 2 into hole 1.
    const struct {
        const char* Operation;
        const char* Operand;
        const char* Comment;
    } lines[] = {
        {"/", "", "穴２の石を穴１へ移す"},
        {"D", "2", "穴２から１個取る"},
        {"J", "6", "穴２が空なら終わり"},
        {"I", "1", "穴１に１個入れる"},
        {"J", "2", "繰り返す"},
    };
    int line = 1;
    for (const auto& l : lines)
        form.Machine().Program.SetLine(
            line++, {l.Operation, l.Operand, EncodeShiftJis(QString::fromUtf8(l.Comment))});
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

    const QRect frame = form.frameGeometry();
    const QPixmap shot = form.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    QCOMPARE(shot.size(), frame.size());
    QVERIFY2(shot.save(picture, "PNG"), qPrintable(picture));
    QCOMPARE(QPixmap(picture).size(), frame.size());
    qInfo("screenshot written to %s", qPrintable(picture));
}

QTEST_MAIN(ScreenshotTest)
#include "ScreenshotTest.moc"
