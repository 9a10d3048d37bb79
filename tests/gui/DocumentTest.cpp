// The File menu and closing through the window: the save question, the file
// dialogs, and file errors reaching the error report.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "GuiFixture.h"
#include "files/EmergencyCopy.h"
#include "files/WriteLock.h"
#include "widgets/CaptionPanel.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;
using namespace sekiran::test;

// Each test drives the main window from the fixture. Answers for the boxes and file dialogs a step
// will open are queued on the watchdog with ExpectBox, ExpectFile or Expect before the action that
// opens them, because the modal runs inside trigger() or close(). The boxes seen are read back
// afterwards.
class DocumentTest : public WindowFixture {
    Q_OBJECT

private slots:
    void SaveQuestionBox();
    void ClosingWithEachAnswer_data();
    void ClosingWithEachAnswer();
    void DialogsRememberTheirChoice();
    void ACancelledDialogChangesNoChoice();
    void FileErrorsReachTheErrorReport();
    void ARememberedNameIsTypedOver();
    void CompletionListGoesWithTheDialog();
    void ASaveAfterAnOpenOfPartOfAFileAsksForAName();
    void SaveAsksBeforeOverwritingAnotherProgramsChange();
    void OpenOffersTheCopyAnInterruptedSaveLeft();
    void ASaveWaitsForAnotherWithoutFreezingAndAsksAboutItsChange();
    void AnEmergencyCopysFirstSaveOffersThePathItWasMadeFor();

private:
    // Types a program line the way a user does, which marks the document.
    void TypeProgram()
    {
        FocusCell(ProgramGrid(), 1, 1);
        TypeInto(ProgramGrid(), "I");
        QTest::keyClick(ProgramGrid()->Editor(), Qt::Key_Tab);
        TypeInto(ProgramGrid(), QStringLiteral("１"));
        // Every caller relies on this: the typed line has marked the document, so a save question
        // will follow.
        QVERIFY(form->Document().Modified());
    }
    // One temporary folder serves every test function of this object, so names such as prog.sek
    // are reused from one test or data row to the next.
    QTemporaryDir folder;
};

void DocumentTest::SaveQuestionBox()
{
    TypeProgram();
    // Escape answers the box; the watchdog still records its title, text, icon, buttons, default
    // button and geometry.
    watchdog->ExpectBox("Escape");
    Find<QAction>("SubMenuNew")->trigger();
    // Exactly one box: New asked once and, being cancelled, went no further.
    QCOMPARE(watchdog->Boxes().size(), std::size_t{1});
    const SeenBox box = watchdog->Boxes()[0];
    QCOMPARE(box.Title, QStringLiteral("確認"));
    QCOMPARE(box.Text, QStringLiteral("現在のプログラムを保存しますか"));
    QCOMPARE(box.Icon, QMessageBox::Question);
    QCOMPARE(box.Buttons, QStringList({"はい(&Y)", "いいえ(&N)", "キャンセル"}));
    QCOMPARE(box.DefaultButton, QStringLiteral("はい(&Y)"));
    // The centre is compared within one pixel, since an odd width or height puts the box's centre
    // half a pixel from the screen's.
    const QPoint screenCentre = form->screen()->geometry().center();
    QVERIFY(qAbs(box.Geometry.center().x() - screenCentre.x()) <= 1);
    QVERIFY(qAbs(box.Geometry.center().y() - screenCentre.y()) <= 1);
    // Escape answered Cancel: nothing changed.
    QVERIFY(form->Document().Modified());
    QCOMPARE(form->Machine().Program.Text(1, Field::Operation), std::string("I"));

    // The box's close button answers Cancel too.
    watchdog->Expect([](QWidget* modal) { modal->close(); });
    Find<QAction>("SubMenuNew")->trigger();
    QVERIFY(form->Document().Modified());
    QCOMPARE(form->Machine().Program.Text(1, Field::Operation), std::string("I"));
}

void DocumentTest::ClosingWithEachAnswer_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("dialogCancelled");
    QTest::addColumn<bool>("closes");
    QTest::newRow("cancel") << true << "キャンセル" << false << false;
    QTest::newRow("no") << true << "いいえ(&N)" << false << true;
    QTest::newRow("yes with a file") << true << "はい(&Y)" << false << true;
    // Without a file name, Yes leads to the save dialog; an empty path queued for it cancels that
    // dialog.
    QTest::newRow("yes without a file, dialog cancelled") << false << "はい(&Y)" << true << false;
    QTest::newRow("yes without a file, saved") << false << "はい(&Y)" << false << true;
}

void DocumentTest::ClosingWithEachAnswer()
{
    QFETCH(bool, hasFile);
    QFETCH(QString, answer);
    QFETCH(bool, dialogCancelled);
    QFETCH(bool, closes);
    // Removed first so that a file saved by an earlier row cannot make the final Read match.
    const QString path = folder.filePath("prog.sek");
    QFile::remove(path);
    if (hasFile)
        form->Document().SetFileName(QFile::encodeName(path).toStdString());
    TypeProgram();
    // A save happens only on Yes, and then only when no dialog was needed or the dialog was
    // accepted.
    const bool saves = answer.startsWith(QStringLiteral("はい")) && !dialogCancelled;
    watchdog->ExpectBox(answer);
    if (!hasFile && answer.startsWith(QStringLiteral("はい")))
        watchdog->ExpectFile(dialogCancelled ? QString() : folder.filePath("prog"));

    // close() returns false when the window ignores the close event, which it does on Cancel and
    // on a cancelled dialog; otherwise the window hides.
    QCOMPARE(form->close(), closes);
    QCOMPARE(form->isVisible(), !closes);
    QCOMPARE(form->Document().Modified(), !closes);
    // On the way out the table is emptied and the name reset.
    QCOMPARE(form->Machine().Program.Line(1).Empty(), closes);
    // After closing, the title shows New.sek; without a file it showed New.sek all along; only the
    // cancelled row with a file keeps prog.sek.
    QCOMPARE(Title() == QStringLiteral("プログラム（New.sek）"), closes || !hasFile);
    // Only a save writes the typed line: operation "I", a TAB, then the operand's bytes.
    QCOMPARE(Read(path).startsWith("I\t\x82\x50"), saves);
}

void DocumentTest::DialogsRememberTheirChoice()
{
    const QString first = folder.filePath("first.sek");
    QFileDialog* dialog = nullptr;
    // The save dialog is switched to its second filter, so that a later Save As can show whether
    // that choice was kept.
    watchdog->Expect([](QWidget* modal) {
        if (auto* d = qobject_cast<QFileDialog*>(modal))
            d->selectNameFilter(d->nameFilters().value(1));
    });
    // Passing &dialog hands back the dialog object, so its settings can be checked after it
    // closes.
    watchdog->ExpectFile(folder.filePath("first"), &dialog);
    Find<QAction>("SubMenuSaveAs")->trigger();
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("SaveDialog"));
    QCOMPARE(dialog->nameFilters(), QStringList({"Sekiranプログラム (*.sek)", "すべてのプログラム (*)"}));
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("sek"));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    // DontConfirmOverwrite: the dialog itself asks nothing before a file is replaced.
    QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(Title(), QStringLiteral("プログラム（first.sek）"));
    // Nothing was typed yet, so the file exists with zero bytes.
    QCOMPARE(Read(first), QByteArray());  // an empty table writes no bytes

    // No question before replacing: Save As over the same file writes it.
    TypeProgram();
    QWidget* again = nullptr;
    QStringList offered;
    QString filter;
    // This handler notes which modal came, which file and filter it preselected, and accepts it as
    // offered.
    watchdog->Expect([&](QWidget* modal) {
        again = modal;
        if (auto* d = qobject_cast<QFileDialog*>(modal)) {
            offered = d->selectedFiles();
            filter = d->selectedNameFilter();
        }
        static_cast<QDialog*>(modal)->accept();
    });
    Find<QAction>("SubMenuSaveAs")->trigger();
    // The same object both times: the window reuses one save dialog.
    QCOMPARE(again, dialog);
    // The dialog offered the path and the filter last chosen in it.
    QCOMPARE(offered, QStringList{first});
    QCOMPARE(filter, QStringLiteral("すべてのプログラム (*)"));
    // Accepting the offered path replaced first.sek with the typed program, with no question in
    // between.
    QVERIFY(Read(first).startsWith("I\t\x82\x50"));
    QVERIFY(!form->Document().Modified());

    // The open dialog is its own: its filters, and a name that does not
    // exist is accepted (reading it reports the missing file).
    QFileDialog* open = nullptr;
    // The open dialog is given the file just saved, so the read-back can be checked in both the
    // grid and the table.
    watchdog->ExpectFile(first, &open);
    Find<QAction>("SubMenuOpen")->trigger();
    QVERIFY(open && open != dialog);
    QCOMPARE(open->objectName(), QStringLiteral("OpenDialog"));
    QCOMPARE(open->nameFilters(), QStringList({"sekiran ファイル (*.sek)", "すべてのファイル (*)"}));
    QCOMPARE(open->defaultSuffix(), QStringLiteral("sek"));
    // AnyFile lets a name that does not exist be accepted; FileErrorsReachTheErrorReport relies on
    // this.
    QCOMPARE(open->fileMode(), QFileDialog::AnyFile);
    // The grid shows the operand as text while the table holds its bytes.
    QCOMPARE(ProgramGrid()->CellText(1, 2), QStringLiteral("１"));
    QCOMPARE(form->Machine().Program.Text(1, Field::Operand), std::string("\x82\x50"));
}

void DocumentTest::ACancelledDialogChangesNoChoice()
{
    // A second folder, so a cancelled use can move the dialog away before rejecting it.
    QDir(folder.path()).mkdir("elsewhere");
    struct Offer {
        QString Folder;
        QString Filter;
        QStringList Files;
    };
    std::vector<Offer> offers;
    // Each use records what the dialog offers, then picks the other filter
    // and either goes to another folder and cancels or saves under `name`.
    const auto use = [&](const QString& name) {
        // A dialog other than a file dialog is rejected. A file dialog records its offer and
        // switches to the other filter; with an empty name it also moves folders and cancels,
        // otherwise it saves name in the test folder.
        watchdog->Expect([&offers, name, this](QWidget* modal) {
            auto* d = qobject_cast<QFileDialog*>(modal);
            if (!d) {
                static_cast<QDialog*>(modal)->reject();
                return;
            }
            offers.push_back({d->directory().absolutePath(), d->selectedNameFilter(), d->selectedFiles()});
            const QStringList filters = d->nameFilters();
            // A toggle: from the first filter to the second, from any other to the first. Offer 0
            // shows the *.sek filter, so use 0 switches to "all" before it cancels.
            d->selectNameFilter(filters.value(d->selectedNameFilter() == filters.value(0) ? 1 : 0));
            if (name.isEmpty()) {
                d->setDirectory(folder.filePath("elsewhere"));
                d->reject();
                return;
            }
            d->setDirectory(folder.path());
            // "fileNameEdit" is the object name of the name field in Qt's own file dialog widget.
            d->findChild<QLineEdit*>("fileNameEdit")->setText(name);
            static_cast<QDialog*>(d)->accept();
        });
        Find<QAction>("SubMenuSaveAs")->trigger();
    };
    // Cancel, save, cancel, cancel: four uses, so four recorded offers.
    use(QString());
    use("chosen.sek");
    use(QString());
    use(QString());
    QCOMPARE(offers.size(), std::size_t{4});
    // Nothing chosen yet: the cancelled use left the first offer as it was.
    QCOMPARE(offers[1].Folder, offers[0].Folder);
    // Use 0 switched to "all" and changed folder, yet offer 1 still shows the *.sek filter in the
    // first folder.
    QCOMPARE(offers[1].Filter, QStringLiteral("Sekiranプログラム (*.sek)"));
    // After a choice, a cancelled use does not replace it.
    for (int i : {2, 3}) {
        QCOMPARE(offers[i].Filter, QStringLiteral("すべてのプログラム (*)"));
        QCOMPARE(offers[i].Files, QStringList{folder.filePath("chosen.sek")});
    }
    QCOMPARE(Title(), QStringLiteral("プログラム（chosen.sek）"));
}

void DocumentTest::FileErrorsReachTheErrorReport()
{
    // Opening a name that does not exist: the report, and an empty program
    // under that name.
    watchdog->ExpectFile(folder.filePath("absent.sek"));
    // The error report is answered with OK.
    watchdog->ExpectBox("OK");
    Find<QAction>("SubMenuOpen")->trigger();
    QCOMPARE(watchdog->Boxes().size(), std::size_t{1});
    QCOMPARE(watchdog->Boxes()[0].Text, QStringLiteral("ファイルが見つかりません."));
    QCOMPARE(watchdog->Boxes()[0].Icon, QMessageBox::Critical);
    // The missing name still becomes the document's name, with an empty, unmodified program.
    QCOMPARE(Title(), QStringLiteral("プログラム（absent.sek）"));
    QVERIFY(!form->Document().Modified());

    // A save into a folder that does not exist keeps the program changed,
    // and the window open when it was closing.
    TypeProgram();
    // The path's folders do not exist, so writing it must fail.
    form->Document().SetFileName(QFile::encodeName(folder.filePath("no/such/folder.sek")).toStdString());
    // The first box is the save question, answered Yes; the second is the error report.
    watchdog->ExpectBox("はい(&Y)");
    watchdog->ExpectBox("OK");
    QVERIFY(!form->close());
    // Three boxes in all: the earlier open's report, the save question, and the save's report.
    QCOMPARE(watchdog->Boxes().size(), std::size_t{3});
    QCOMPARE(watchdog->Boxes()[2].Text, QStringLiteral("不正なファイル名です."));
    QVERIFY(form->isVisible());
    QVERIFY(form->Document().Modified());
    QCOMPARE(form->Machine().Program.Text(1, Field::Operation), std::string("I"));
}

void DocumentTest::ARememberedNameIsTypedOver()
{
    // A folder of its own holding exactly two files, the row count the dialog's list is awaited
    // for.
    const QTemporaryDir names;
    // Opening a QFile for writing creates the empty file; the temporary closes it again.
    QFile(names.filePath("clear.sek")).open(QIODevice::WriteOnly);
    QFile(names.filePath("halve.sek")).open(QIODevice::WriteOnly);
    // Save As and Open each use their own dialog, so the remembered name is checked in both.
    for (const char* action : {"SubMenuSaveAs", "SubMenuOpen"}) {
        // The first use chooses clear.sek, so the dialog remembers it. For Save As this writes
        // zero bytes, and the file stays one of the two listed.
        watchdog->ExpectFile(names.filePath("clear.sek"));
        Find<QAction>(action)->trigger();
        QCOMPARE(Title(), QStringLiteral("プログラム（clear.sek）"));

        QString shown;
        QString typed;
        watchdog->Expect([&](QWidget* modal) {
            // A modal with no name field is rejected.
            auto* name = modal->findChild<QLineEdit*>("fileNameEdit");
            if (!name) {
                static_cast<QDialog*>(modal)->reject();
                return;
            }
            // QTRY_VERIFY runs the event loop until the field has the focus or its timeout passes.
            QTRY_VERIFY(name->hasFocus());
            // Typed once the dialog has listed the folder, which it does in the background.
            auto* list = modal->findChild<QAbstractItemView*>("treeView");
            QTRY_VERIFY(list && list->model()->rowCount(list->rootIndex()) == 2);
            // The field offers clear.sek; after typing it reads halve.sek, not clear.sekhalve.sek,
            // so the offered name was selected and typed over.
            shown = name->text();
            QTest::keyClicks(name, "halve.sek");
            typed = name->text();
            static_cast<QDialog*>(modal)->accept();
        });
        Find<QAction>(action)->trigger();
        QCOMPARE(shown, QStringLiteral("clear.sek"));
        QCOMPARE(typed, QStringLiteral("halve.sek"));
        QCOMPARE(Title(), QStringLiteral("プログラム（halve.sek）"));
    }
}

void DocumentTest::CompletionListGoesWithTheDialog()
{
    const QTemporaryDir names;
    // Two names sharing "hal", so the completion list has more than one entry to move through.
    for (const char* name : {"halve.sek", "half.sek"})
        QFile(names.filePath(name)).open(QIODevice::WriteOnly);
    QWidget* popup = nullptr;
    watchdog->Expect([&](QWidget* modal) {
        // Only the open dialog comes here, so the cast is not checked.
        auto* dialog = static_cast<QFileDialog*>(modal);
        dialog->setDirectory(names.path());
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        QTRY_VERIFY(name->hasFocus());
        // The list completes from the folder once the dialog has listed it.
        auto* list = modal->findChild<QAbstractItemView*>("treeView");
        QTRY_VERIFY(list && list->model()->rowCount(list->rootIndex()) == 2);
        QTest::keyClicks(name, "hal");
        popup = name->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        // Down picks an entry and Return takes it; when that Return only completed the name and
        // left the dialog open, a second Return accepts it.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        if (dialog->isVisible())
            QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY(!dialog->isVisible());
    });
    Find<QAction>("SubMenuOpen")->trigger();
    QVERIFY(popup);
    // Which of the two names was opened is not checked, only that one of them was.
    QVERIFY(Title().startsWith(QStringLiteral("プログラム（hal")));
    QVERIFY(!popup->isVisible());
    // No popup is left active once the dialog has closed.
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    // The window still takes clicks and focus afterwards: StandBy, then entering the memory grid,
    // which ends Ready.
    Button("ButtonStandBy")->click();
    FocusCell(MemoryGrid(), 1, 1);
    QVERIFY(!Ready());
}

void DocumentTest::ASaveAfterAnOpenOfPartOfAFileAsksForAName()
{
    // 300 lines: the table takes 255 of them and the reading overflows.
    const QString path = folder.filePath("long.sek");
    QByteArray bytes;
    // Lines run from "I\t1\r\n" to "I\t300\r\n".
    for (int r = 1; r <= 300; ++r)
        bytes += "I\t" + QByteArray::number(r) + "\r\n";
    Write(path, bytes);
    watchdog->ExpectFile(path);
    watchdog->ExpectBox("OK");
    Find<QAction>("SubMenuOpen")->trigger();
    // The read stops with the overflow report; the title keeps the file's name.
    QCOMPARE(watchdog->Boxes().back().Text, QStringLiteral("整数のオーバーフロー."));
    QCOMPARE(Title(), QStringLiteral("プログラム（long.sek）"));

    // The first Save asks for a name; cancelled, it writes nothing.
    FocusCell(ProgramGrid(), 1, 3);
    TypeInto(ProgramGrid(), "x");
    QFileDialog* dialog = nullptr;
    // The empty path cancels the save dialog; &dialog shows that Save asked although the document
    // has a name.
    watchdog->ExpectFile(QString(), &dialog);
    Find<QAction>("SubMenuSave")->trigger();
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("SaveDialog"));
    // The cancel leaves the 300-line file byte for byte.
    QCOMPARE(Read(path), bytes);
    QVERIFY(form->Document().Modified());

    // Chosen, the file holds the table; the next Save writes it in place.
    watchdog->ExpectFile(path);
    Find<QAction>("SubMenuSave")->trigger();
    QVERIFY(Read(path).startsWith("I\t1\tx\r\nI\t2\r\n"));
    // One line break per table row: 255.
    QCOMPARE(Read(path).count('\n'), 255);
    TypeInto(ProgramGrid(), "y");
    // This Save has no dialog queued and writes in place; the chosen name is now used directly.
    Find<QAction>("SubMenuSave")->trigger();
    QVERIFY(Read(path).startsWith("I\t1\txy\r\n"));
    QVERIFY(!form->Document().Modified());
}

void DocumentTest::SaveAsksBeforeOverwritingAnotherProgramsChange()
{
    const QString path = folder.filePath("shared.sek");
    Write(path, "D\t1\r\n");
    watchdog->ExpectFile(path);
    Find<QAction>("SubMenuOpen")->trigger();
    FocusCell(ProgramGrid(), 1, 3);
    TypeInto(ProgramGrid(), "x");
    // Another program rewrites the file after it was opened and edited here.
    Write(path, "J\t1\ttheirs\r\n");

    // The answer to the overwrite question, which is also its default button.
    watchdog->ExpectBox("いいえ(&N)");
    Find<QAction>("SubMenuSave")->trigger();
    QCOMPARE(watchdog->Boxes().size(), std::size_t{1});
    const SeenBox box = watchdog->Boxes()[0];
    QCOMPARE(box.Title, QStringLiteral("確認"));
    QCOMPARE(box.Text,
             QStringLiteral("「%1」は、読み込みまたは保存の後にほかのプログラムで変更されています。上書きしますか")
                 .arg(path));
    QCOMPARE(box.Icon, QMessageBox::Question);
    QCOMPARE(box.Buttons, QStringList({"はい(&Y)", "いいえ(&N)", "キャンセル"}));
    QCOMPARE(box.DefaultButton, QStringLiteral("いいえ(&N)"));
    // No keeps the other program's content, and the document stays modified.
    QCOMPARE(Read(path), QByteArray("J\t1\ttheirs\r\n"));
    QVERIFY(form->Document().Modified());

    // Asked again on the next Save, Yes writes the table over their change.
    watchdog->ExpectBox("はい(&Y)");
    Find<QAction>("SubMenuSave")->trigger();
    QCOMPARE(Read(path), QByteArray("D\t1\tx\r\n"));
    QVERIFY(!form->Document().Modified());
    // Every queued answer was used: the second Save asked once more.
    QCOMPARE(watchdog->Pending(), std::size_t{0});
}

void DocumentTest::OpenOffersTheCopyAnInterruptedSaveLeft()
{
    const QString path = folder.filePath("torn.sek");
    // The leftover copy sits beside the file under the name the box is expected to show.
    const QString copy = folder.filePath(".torn.sek.sekiran-old");
    Write(path, "D\t1\r\n");
    // Written long before the copy was made.
    const timespec fileTime[2] = {{1500000000, 0}, {1500000000, 0}};
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), fileTime, 0), 0);
    Write(copy, "I\t1\twhole\r\n");
    // The copy's modification time, in the form the box quotes it.
    const QString made = QFileInfo(copy).lastModified().toString("yyyy-MM-dd HH:mm:ss");
    watchdog->ExpectFile(path);
    // Yes opens the copy's content as a change to the file.
    watchdog->ExpectBox("はい(&Y)");
    Find<QAction>("SubMenuOpen")->trigger();
    QCOMPARE(watchdog->Boxes().size(), std::size_t{1});
    const SeenBox box = watchdog->Boxes()[0];
    QCOMPARE(box.Title, QStringLiteral("確認"));
    QCOMPARE(box.Text, QStringLiteral("「%1」の保存が途中で止まったときの古い内容の控え「%2」が残っています。"
                                      "控えは %3 に、その保存の前の内容から作られました。"
                                      "控えを開きますか（はい: 控えの内容を「%1」の変更として開きます。"
                                      "いいえ: 「%1」を開きます）")
                           .arg(path, copy, made));
    QCOMPARE(box.Buttons, QStringList({"はい(&Y)", "いいえ(&N)", "キャンセル"}));
    QCOMPARE(box.DefaultButton, QStringLiteral("はい(&Y)"));
    // The file's program, changed: Save puts the copy's content back and the copy goes.
    QCOMPARE(Title(), QStringLiteral("プログラム（torn.sek）"));
    // The document takes the file's name, not the copy's.
    QCOMPARE(form->Document().FileName(), path.toStdString());
    QVERIFY(form->Document().Modified());
    QCOMPARE(form->Machine().Program.Line(1).Comment, std::string("whole"));
    // This Save writes the copy's content to the file and removes the copy.
    Find<QAction>("SubMenuSave")->trigger();
    QCOMPARE(Read(path), QByteArray("I\t1\twhole\r\n"));
    QVERIFY(!QFile::exists(copy));
    QVERIFY(!form->Document().Modified());

    // A copy older than the file: the file may hold the save's whole content, and Enter opens it.
    Write(copy, "I\t1\tolder\r\n");
    const timespec older[2] = {{1400000000, 0}, {1400000000, 0}};
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(copy).constData(), older, 0), 0);
    watchdog->ExpectFile(path);
    // Escape cancels the open; the box is still recorded.
    watchdog->ExpectBox("Escape");
    Find<QAction>("SubMenuOpen")->trigger();
    QCOMPARE(watchdog->Boxes().size(), std::size_t{2});
    const SeenBox olderBox = watchdog->Boxes()[1];
    // With the copy older than the file, the default button becomes No.
    QCOMPARE(olderBox.DefaultButton, QStringLiteral("いいえ(&N)"));
    // QVERIFY2 prints the box's whole text when the check fails.
    QVERIFY2(olderBox.Text.contains(QStringLiteral("「%1」はその後に書き込まれています。"
                                                   "その保存が最後まで済んでいれば、「%1」のほうが新しい内容です。")
                                        .arg(path)),
             qPrintable(olderBox.Text));
    QCOMPARE(watchdog->Pending(), std::size_t{0});
}

void DocumentTest::ASaveWaitsForAnotherWithoutFreezingAndAsksAboutItsChange()
{
    const QString path = folder.filePath("shared.sek");
    Write(path, "D\t1\r\n");
    watchdog->ExpectFile(path);
    Find<QAction>("SubMenuOpen")->trigger();
    FocusCell(ProgramGrid(), 1, 3);
    TypeInto(ProgramGrid(), "x");
    // Another window's save holds the file, and writes it before it lets go.
    int held = open(QFile::encodeName(path).constData(), O_WRONLY);
    // A zero wait: the lock must be free at once, and true means it was taken.
    QVERIFY(LockForWriting(held, path.toStdString(), std::chrono::milliseconds(0)));
    QString waiting;
    // While the lock is held the save shows a waiting box. This handler reads it, rewrites the
    // file as the other program would, then closes the descriptor, ending the hold.
    watchdog->Expect([&](QWidget* modal) {
        waiting = static_cast<QMessageBox*>(modal)->text();
        Write(path, "J\t1\ttheirs\r\n");
        close(held);
    });
    // Once the hold ends, the save finds the file changed and asks; No keeps their content.
    watchdog->ExpectBox("いいえ(&N)");
    Find<QAction>("SubMenuSave")->trigger();
    QCOMPARE(waiting, QStringLiteral("「%1」にはほかのプログラムが書き込み中です。終わるのを待っています").arg(path));
    // The recorded boxes hold only the overwrite question; the waiting box went to the Expect
    // handler.
    QCOMPARE(watchdog->Boxes().size(), std::size_t{1});
    QVERIFY(watchdog->Boxes()[0].Text.contains(QStringLiteral("ほかのプログラムで変更されています")));
    QCOMPARE(Read(path), QByteArray("J\t1\ttheirs\r\n"));
    QVERIFY(form->Document().Modified());

    // Cancel in the waiting box gives the save up.
    held = open(QFile::encodeName(path).constData(), O_WRONLY);
    QVERIFY(LockForWriting(held, path.toStdString(), std::chrono::milliseconds(0)));
    watchdog->ExpectBox("キャンセル");
    Find<QAction>("SubMenuSave")->trigger();
    // The hold is released only after the save has given up.
    close(held);
    QCOMPARE(watchdog->Boxes().size(), std::size_t{2});
    QCOMPARE(Read(path), QByteArray("J\t1\ttheirs\r\n"));
    QVERIFY(form->Document().Modified());
    // No modal is left open after the cancelled wait.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(watchdog->Pending(), std::size_t{0});
}

void DocumentTest::AnEmergencyCopysFirstSaveOffersThePathItWasMadeFor()
{
    // The old value is kept so that XDG_STATE_HOME can be restored, or unset, at the end.
    const QByteArray stateBefore = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(folder.filePath("state")));
    // A one-line table is built directly, without the window.
    ProgramTable kept;
    kept.SetLine(1, {"I", "1", "kept"});
    const QString madeFor = folder.filePath("lost.sek");
    // The returned path is where the emergency copy was written; it is turned back into a QString
    // for the dialog.
    const QString copy = QFile::decodeName(WriteEmergencyCopy(kept, madeFor.toStdString()).c_str());
    watchdog->ExpectFile(copy);
    Find<QAction>("SubMenuOpen")->trigger();
    // Opening an emergency copy leaves the document modified.
    QVERIFY(form->Document().Modified());
    QString offered;
    // This handler records the file the save dialog preselects, then cancels.
    watchdog->Expect([&](QWidget* modal) {
        auto* dialog = static_cast<QFileDialog*>(modal);
        offered = dialog->selectedFiles().value(0);
        dialog->reject();
    });
    Find<QAction>("SubMenuSave")->trigger();
    // The dialog offers the path the copy was made for, not the copy's own path.
    QCOMPARE(offered, madeFor);
    // The cancel leaves the copy unchanged and the document modified.
    QCOMPARE(Read(copy), QByteArray("I\t1\tkept\r\n"));
    QVERIFY(form->Document().Modified());
    // isNull tells an unset variable from one set to empty, so the environment returns to its
    // exact earlier state.
    if (stateBefore.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", stateBefore);
}

// QTEST_MAIN builds the application and runs each private slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(DocumentTest)
#include "DocumentTest.moc"
