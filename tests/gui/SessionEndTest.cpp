// How the window ends when it is told to from outside: a termination signal
// through its closing path, the session manager's request to save, and the
// emergency copy where nothing can be asked.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "GuiFixture.h"
#include <QLineEdit>

#include "files/EmergencyCopy.h"
#include "files/WriteLock.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;
using namespace sekiran::test;

class SessionEndTest : public WindowFixture {
    Q_OBJECT

public:
    // Points XDG_STATE_HOME at a temporary folder, so every emergency copy the window writes lands
    // in its "sekiran" subfolder, which Copies and CopyBytes read.
    SessionEndTest() { qputenv("XDG_STATE_HOME", state.path().toLocal8Bit()); }

private slots:
    void AnUnchangedProgramEndsAtOnce();
    void ASignalAsksTheSaveQuestion_data();
    void ASignalAsksTheSaveQuestion();
    void ASecondSignalWhileTheQuestionIsOpenKeepsACopyAndEnds();
    void ASignalWhileAnotherBoxIsOpenKeepsACopyAndEnds();
    void TheSessionManagersRequestToSave_data();
    void TheSessionManagersRequestToSave();
    void AnEmergencyCopyIsWrittenOncePerStateOfTheProgram();
    void ASessionEndThatAllowsNoQuestionAsksNone_data();
    void ASessionEndThatAllowsNoQuestionAsksNone();
    void LeftCopiesAreAnnouncedOnce();
    void ASignalWhileASaveWaitsForAnotherKeepsACopy();

private:
    void TypeProgram()
    {
        FocusCell(ProgramGrid(), 1, 1);
        ProgramGrid()->Editor()->selectAll();
        TypeInto(ProgramGrid(), "I");
        QVERIFY(form->Document().Modified());
    }
    // The emergency copies in the state folder.
    QStringList Copies() const { return QDir(state.filePath("sekiran")).entryList(QDir::Files, QDir::Name); }
    QByteArray CopyBytes(const QString& name) const { return Read(state.filePath("sekiran/" + name)); }
    // Opens a file of one line, "D 1", through the File menu.
    QString OpenFile(const QString& name)
    {
        const QString path = folder.filePath(name);
        Write(path, "D\t1\r\n");
        watchdog->ExpectFile(path);
        Find<QAction>("SubMenuOpen")->trigger();
        return path;
    }
    // Clicks the message box's button whose text equals caption. If no button matches, it rejects
    // the dialog so the box's own event loop still ends.
    static void Click(QWidget* modal, const QString& caption)
    {
        for (QAbstractButton* button : static_cast<QMessageBox*>(modal)->buttons())
            if (button->text() == caption)
                return button->click();
        static_cast<QDialog*>(modal)->reject();
    }
    // Records the end of the process instead of ending it, with no copies yet.
    void RecordProcessEnd()
    {
        // Empties the state folder and clears ended, so each check counts only the copies and the
        // ending it caused. The callback stores the signal number in place of ending the process.
        QDir(state.filePath("sekiran")).removeRecursively();
        ended = 0;
        form->SetProcessEnd([this](int signalNumber) { ended = signalNumber; });
    }

    QTemporaryDir state;
    QTemporaryDir folder;
    int ended = 0;
};

void SessionEndTest::AnUnchangedProgramEndsAtOnce()
{
    RecordProcessEnd();
    // With nothing modified there is no question and no copy. The window just closes and records
    // the signal.
    form->TerminationRequested(SIGTERM);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->EndingSignal(), SIGTERM);
    QCOMPARE(watchdog->Boxes().size(), std::size_t{0});
    QCOMPARE(ended, 0);  // ended by the event loop's end, not here
    QVERIFY(Copies().isEmpty());
}

void SessionEndTest::ASignalAsksTheSaveQuestion_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("copies");  // after the question
    // The copies column counts what is left after the answer. Cancel keeps the copy written before
    // asking, while No and Yes remove it.
    QTest::newRow("Cancel keeps the window and the copy") << "キャンセル" << false << QByteArray("D\t1\r\n") << 1;
    QTest::newRow("No closes it and removes the copy") << "いいえ(&N)" << true << QByteArray("D\t1\r\n") << 0;
    QTest::newRow("Yes saves and removes the copy") << "はい(&Y)" << true << QByteArray("I\t1\r\n") << 0;
}

void SessionEndTest::ASignalAsksTheSaveQuestion()
{
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    QFETCH(QByteArray, file);
    QFETCH(int, copies);
    const QString path = OpenFile("asked.sek");
    RecordProcessEnd();
    TypeProgram();
    // While the question is open, a SIGKILL would find the program kept.
    QStringList copiesAsked;
    QByteArray copyAsked;
    QString question;
    // The handler runs while the save question is open. It records the question text and the state
    // folder at that moment, which shows the copy exists before the user answers.
    watchdog->Expect([&](QWidget* modal) {
        question = static_cast<QMessageBox*>(modal)->text();
        copiesAsked = Copies();
        if (!copiesAsked.isEmpty())
            copyAsked = CopyBytes(copiesAsked[0]);
        Click(modal, answer);
    });
    form->TerminationRequested(SIGHUP);
    QCOMPARE(question, QStringLiteral("現在のプログラムを保存しますか"));
    QCOMPARE(copiesAsked.size(), 1);
    QCOMPARE(copyAsked, QByteArray("I\t1\r\n"));
    QCOMPARE(form->isVisible(), !closes);
    QCOMPARE(form->EndingSignal(), closes ? SIGHUP : 0);
    QCOMPARE(ended, 0);
    QCOMPARE(Read(path), file);
    QCOMPARE(Copies().size(), copies);
}

void SessionEndTest::ASecondSignalWhileTheQuestionIsOpenKeepsACopyAndEnds()
{
    RecordProcessEnd();
    TypeProgram();
    // A second signal arriving inside the open question cannot wait for an answer. It keeps a copy
    // and ends the process with that signal, and only then does the handler reject the box.
    watchdog->Expect([this](QWidget* modal) {
        form->TerminationRequested(SIGTERM);
        static_cast<QDialog*>(modal)->reject();
    });
    form->TerminationRequested(SIGTERM);
    QCOMPARE(ended, SIGTERM);
    const QStringList copies = Copies();
    QCOMPARE(copies.size(), 1);
    QVERIFY2(copies[0].startsWith("New.sek.") && copies[0].endsWith(".sek"), qPrintable(copies[0]));
    // An unnamed program's copy is named from "New.sek". The program reads "I\t\r\n" because
    // TypeProgram filled in only the operation.
    QCOMPARE(CopyBytes(copies[0]), QByteArray("I\t\r\n"));
    QCOMPARE(QFile::permissions(state.filePath("sekiran/" + copies[0])),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

void SessionEndTest::ASignalWhileAnotherBoxIsOpenKeepsACopyAndEnds()
{
    // Named after its file: the path can be told from the copy's name.
    const QString path = folder.filePath("mine.sek");
    Write(path, "D\t1\r\n");
    watchdog->ExpectFile(path);
    Find<QAction>("SubMenuOpen")->trigger();
    RecordProcessEnd();
    TypeProgram();
    // Choosing New with a modified program opens the save question. The signal is raised from
    // inside that box rather than from the closing path.
    watchdog->Expect([this](QWidget* modal) {
        form->TerminationRequested(SIGINT);
        static_cast<QDialog*>(modal)->reject();
    });
    Find<QAction>("SubMenuNew")->trigger();
    QCOMPARE(ended, SIGINT);
    const QStringList copies = Copies();
    QCOMPARE(copies.size(), 1);
    QString told = path;
    // The expected prefix escapes "%" before "/". For example, "/t/mine.sek" becomes
    // "%2Ft%2Fmine.sek", whereas escaping in the other order would turn each "%2F" into "%252F".
    told.replace("%", "%25").replace("/", "%2F");
    QVERIFY2(copies[0].startsWith(told + "."), qPrintable(copies[0]));
    QCOMPARE(CopyBytes(copies[0]), QByteArray("I\t1\r\n"));
    QCOMPARE(Read(path), QByteArray("D\t1\r\n"));
}

void SessionEndTest::TheSessionManagersRequestToSave_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("interaction");
    QTest::addColumn<QString>("answer");  // empty: no question
    QTest::addColumn<bool>("mayEnd");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("copies");
    QTest::newRow("unchanged") << false << true << "" << true << false << 0;
    // Without interaction nothing can be asked, so the session may end at once and a copy is kept
    // instead of saving.
    QTest::newRow("no interaction allowed") << true << false << "" << true << false << 1;
    QTest::newRow("Yes saves") << true << true << "はい(&Y)" << true << true << 0;
    QTest::newRow("No discards") << true << true << "いいえ(&N)" << true << false << 0;
    // Cancel is the only row that refuses the logout.
    QTest::newRow("Cancel cancels the logout") << true << true << "キャンセル" << false << false << 0;
}

void SessionEndTest::TheSessionManagersRequestToSave()
{
    QFETCH(bool, changed);
    QFETCH(bool, interaction);
    QFETCH(QString, answer);
    QFETCH(bool, mayEnd);
    QFETCH(bool, saved);
    QFETCH(int, copies);
    RecordProcessEnd();
    const QString path = folder.filePath("session.sek");
    Write(path, "D\t1\r\n");
    watchdog->ExpectFile(path);
    Find<QAction>("SubMenuOpen")->trigger();
    if (changed)
        TypeProgram();
    if (!answer.isEmpty())
        watchdog->ExpectBox(answer);
    // The return value tells the session manager whether it may end the session. No box may be
    // left expecting an answer afterwards.
    QCOMPARE(form->CommitSessionData(interaction), mayEnd);
    QCOMPARE(watchdog->Pending(), std::size_t{0});
    QCOMPARE(watchdog->Boxes().size(), std::size_t(answer.isEmpty() ? 0 : 1));
    QCOMPARE(Read(path), saved ? QByteArray("I\t1\r\n") : QByteArray("D\t1\r\n"));
    QCOMPARE(Copies().size(), copies);
    // The session may go on: the window and its program stay as they are.
    QVERIFY(form->isVisible());
    QCOMPARE(form->Machine().Program.Text(1, Field::Operation), std::string(changed ? "I" : "D"));
    // The program stays modified where it was neither saved nor discarded: after Cancel, or when
    // only a copy was kept.
    QCOMPARE(form->Document().Modified(), changed && (answer == "キャンセル" || !interaction));
}

void SessionEndTest::AnEmergencyCopyIsWrittenOncePerStateOfTheProgram()
{
    RecordProcessEnd();
    // An unmodified program writes no copy but still reports success.
    QVERIFY(form->KeepEmergencyCopy());
    QVERIFY(Copies().isEmpty());
    TypeProgram();
    // A second call for the same state of the program writes nothing new.
    QVERIFY(form->KeepEmergencyCopy());
    QVERIFY(form->KeepEmergencyCopy());
    QCOMPARE(Copies().size(), 1);
    // Typing into the still-open editor changes the program, so the next call counts as a new
    // state.
    TypeInto(ProgramGrid(), "x");
    QVERIFY(form->KeepEmergencyCopy());
    // Two copies within one second get numbers, never one over the other.
    QCOMPARE(Copies().size(), 2);
}

void SessionEndTest::ASessionEndThatAllowsNoQuestionAsksNone_data()
{
    // The session manager ends the session with the application's Quit; a
    // close of the user's own after a logout that another program cancelled
    // still asks.
    QTest::addColumn<bool>("sessionEnds");
    QTest::newRow("the session's end closes the window unasked") << true;
    QTest::newRow("the user's close asks") << false;
}

void SessionEndTest::ASessionEndThatAllowsNoQuestionAsksNone()
{
    QFETCH(bool, sessionEnds);
    const QString path = OpenFile("logout.sek");
    RecordProcessEnd();
    TypeProgram();
    // Without interaction, committing the session data writes the copy now, before the window
    // learns how the session ends.
    QVERIFY(form->CommitSessionData(false));
    QCOMPARE(Copies().size(), 1);
    if (sessionEnds) {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
        QCOMPARE(watchdog->Boxes().size(), std::size_t{0});
        QVERIFY(!form->isVisible());
        // The Quit leaves every later event loop, a box's too, ended at its
        // start, until the application's own loop has run and ended.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        // The queued exit lets the application's loop start and end once, so the Quit stops
        // cutting short later loops in this test.
        QCoreApplication::exec();
    } else {
        // The user's close after a cancelled logout still asks the question. Answering Cancel
        // keeps the window open, so close returns false.
        watchdog->ExpectBox("キャンセル");
        QVERIFY(!form->close());
        QCOMPARE(watchdog->Boxes().size(), std::size_t{1});
    }
    // The one copy, of the program as it was, and the file as it was.
    const QStringList copies = Copies();
    QCOMPARE(copies.size(), 1);
    QCOMPARE(CopyBytes(copies[0]), QByteArray("I\t1\r\n"));
    QCOMPARE(Read(path), QByteArray("D\t1\r\n"));
}

void SessionEndTest::LeftCopiesAreAnnouncedOnce()
{
    RecordProcessEnd();
    form->AnnounceEmergencyCopies();
    QCOMPARE(watchdog->Boxes().size(), std::size_t{0});
    // An empty program is written under two names, one an absolute path and one a bare name. This
    // gives the announcement two copies to list.
    ProgramTable program;
    const QString first = QFile::decodeName(WriteEmergencyCopy(program, "/home/u/a.sek").c_str());
    const QString second = QFile::decodeName(WriteEmergencyCopy(program, "New.sek").c_str());
    watchdog->ExpectBox("OK");
    form->AnnounceEmergencyCopies();
    QCOMPARE(watchdog->Boxes().size(), std::size_t{1});
    const QString text = watchdog->Boxes()[0].Text;
    // The announcement names the folder, followed by a line break, and then each copy's file name.
    QVERIFY2(text.contains(state.filePath("sekiran") + "\n"), qPrintable(text));
    for (const QString& copy : {first, second})
        QVERIFY2(text.contains(QFileInfo(copy).fileName()), qPrintable(text));
    QCOMPARE(watchdog->Boxes()[0].Icon, QMessageBox::Information);
    // A later start tells of nothing more; the copies stay where they are.
    form->AnnounceEmergencyCopies();
    QCOMPARE(watchdog->Boxes().size(), std::size_t{1});
    QCOMPARE(Copies().size(), 2);
}

void SessionEndTest::ASignalWhileASaveWaitsForAnotherKeepsACopy()
{
    const QString path = OpenFile("waited.sek");
    RecordProcessEnd();
    TypeProgram();
    // Another save holds the file for longer than a supervisor's grace time.
    const int held = open(QFile::encodeName(path).constData(), O_WRONLY);
    QVERIFY(LockForWriting(held, path.toStdString(), std::chrono::milliseconds(0)));
    QStringList copiesThen;
    QByteArray copyThen;
    watchdog->Expect([&](QWidget* modal) {
        // The signal arrives while the Save waits. The copy must already hold the edited program
        // even though the file was never written.
        form->TerminationRequested(SIGTERM);
        copiesThen = Copies();
        if (!copiesThen.isEmpty())
            copyThen = CopyBytes(copiesThen[0]);
        Click(modal, "キャンセル");
    });
    Find<QAction>("SubMenuSave")->trigger();
    // Closing the descriptor releases the lock only after the Save was cancelled, so the file
    // keeps "D\t1".
    close(held);
    QCOMPARE(ended, SIGTERM);
    QCOMPARE(copiesThen.size(), 1);
    QCOMPARE(copyThen, QByteArray("I\t1\r\n"));
    QCOMPARE(Read(path), QByteArray("D\t1\r\n"));
    QVERIFY(form->Document().Modified());
}

QTEST_MAIN(SessionEndTest)
#include "SessionEndTest.moc"
