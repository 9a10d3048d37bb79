// The file dialogs list a folder without reading what its files hold: a
// listed file whose read blocks would hang them, and no listed file is the
// dialog's business beyond its name and kind.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "GuiFixture.h"

using namespace sekiran::test;

class FileDialogListingTest : public WindowFixture {
    Q_OBJECT

private slots:
    void AListedFileIsNeverOpened_data();
    void AListedFileIsNeverOpened();
};

namespace {

// The names of the files in the watched folder that were opened or read.
QStringList OpenedNames(int watch)
{
    QStringList names;
    alignas(inotify_event) char buffer[4096];
    ssize_t got;
    while ((got = read(watch, buffer, sizeof buffer)) > 0)
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0 && !(event->mask & IN_ISDIR))
                names << QString::fromLocal8Bit(event->name);
            at += sizeof(inotify_event) + event->len;
        }
    return names;
}

}  // namespace

void FileDialogListingTest::AListedFileIsNeverOpened_data()
{
    // The folder shown, or typed into the name field, where its completion lists it.
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<bool>("typed");
    QTest::newRow("Open") << "SubMenuOpen" << false;
    QTest::newRow("Save As") << "SubMenuSaveAs" << false;
    QTest::newRow("Save As, the folder typed") << "SubMenuSaveAs" << true;
}

void FileDialogListingTest::AListedFileIsNeverOpened()
{
    QFETCH(QString, menuItem);
    QFETCH(bool, typed);
    QTemporaryDir folder;
    // Files whose kind only their content tells, a program, and a FIFO that no one writes.
    Write(folder.filePath("script"), "#!/bin/sh\necho listed\n");
    Write(folder.filePath("picture"), "\x89PNG\r\n\x1a\n");
    Write(folder.filePath("add.sek"), "I\t1\r\n");
    QCOMPARE(mkfifo(QFile::encodeName(folder.filePath("fifo")).constData(), 0600), 0);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(folder.path()).constData(), IN_OPEN | IN_ACCESS) >= 0);

    QStringList opened;
    bool listed = false;
    watchdog->Expect([&](QWidget* modal) {
        auto* dialog = static_cast<QFileDialog*>(modal);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (typed && name)
            QTest::keyClicks(name, folder.path() + "/");
        else
            dialog->setDirectory(folder.path());
        // Qt's own provider had read every file within 100 ms of the listing.
        QDeadlineTimer deadline(1000);
        while (!deadline.hasExpired()) {
            QTest::qWait(20);
            opened << OpenedNames(watch);
        }
        listed = dialog->isVisible() && (!typed || name);
        dialog->reject();
    });
    Find<QAction>(menuItem.toLatin1().constData())->trigger();
    close(watch);
    QVERIFY(listed);
    QVERIFY2(opened.isEmpty(), qPrintable("opened: " + opened.join(", ")));
}

QTEST_MAIN(FileDialogListingTest)
#include "FileDialogListingTest.moc"
