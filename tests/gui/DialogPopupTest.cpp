// A name picked from the open dialog's completion list, with keys typed by
// xdotool on a real X server without a window manager: once the dialog has
// closed, none of its popups stays and the memory grid's focus events work.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "GuiFixture.h"
#include "SekiranU.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;

class DialogPopupTest : public sekiran::test::RealXFixture {
    Q_OBJECT

public:
    DialogPopupTest() : RealXFixture(true) {}

private slots:
    void CompletionListGoesWithTheDialog();

private:
    QString xdotool;
    bool Keys(const QStringList& keys)
    {
        return QProcess::execute(xdotool, QStringList{"key", "--delay", "30"} + keys) == 0;
    }
};

void DialogPopupTest::CompletionListGoesWithTheDialog()
{
    xdotool = Xdotool();
    const QTemporaryDir folder;
    for (const char* name : {"halve.sek", "half.sek"}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("I\t1\r\n");
    }
    QDir::setCurrent(folder.path());  // where the open dialog starts

    TFormSekiran form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    QWidget* popup = nullptr;
    QString picked;
    // Runs inside the dialog's own event loop.
    watchdog->Expect([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        dialog->activateWindow();  // a user's click would, without a window manager
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name && name->completer());
        QTRY_VERIFY(name->hasFocus());
        // The list completes from the folder once the dialog has listed it.
        auto* list = dialog->findChild<QAbstractItemView*>("treeView");
        QTRY_VERIFY(list && list->model()->rowCount(list->rootIndex()) == 2);
        QVERIFY(Keys({"h", "a", "l"}));
        popup = name->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(Keys({"Down"}));
        QTRY_VERIFY(name->text().endsWith(".sek"));
        picked = name->text();
        QVERIFY(Keys({"Return"}));
        // Enter picks the name; the dialog stays open until a second one.
        QTRY_VERIFY(!popup->isVisible() || !dialog->isVisible());
        if (dialog->isVisible())
            QVERIFY(Keys({"Return"}));
        QTRY_VERIFY(!dialog->isVisible());
    });
    form.findChild<QAction*>("SubMenuOpen")->trigger();
    QVERIFY(popup);
    QCOMPARE(form.Document().FileName(), QDir(folder.path()).filePath(picked).toStdString());
    QTest::qWait(100);
    QVERIFY(!popup->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);

    // Entering the memory grid stops the console and leaving it commits.
    form.findChild<QPushButton*>("ButtonStandBy")->click();
    QVERIFY(form.RunControl().State() == ConsoleState::Ready);
    auto* memory = form.findChild<EditingGrid*>("StringGridMemory");
    memory->setFocus();
    QVERIFY(memory->Editor()->hasFocus());
    QVERIFY(form.RunControl().State() == ConsoleState::Stopped);
    QTest::keyClicks(memory->Editor(), "5");
    form.findChild<EditingGrid*>("StringGridProgram")->setFocus();
    QCOMPARE(form.Machine().Memory.Count(1), 5u);
}

QTEST_MAIN(DialogPopupTest)
#include "DialogPopupTest.moc"
