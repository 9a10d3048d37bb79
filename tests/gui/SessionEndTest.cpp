// How the window ends when it is told to from outside: a termination signal
// through its closing path, the session manager's request to save, and the
// emergency copy where nothing can be asked.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "GuiFixture.h"
#include <QLineEdit>

#include "widgets/EditingGrid.h"

using namespace sekiran;
using namespace sekiran::test;

class SessionEndTest : public WindowFixture {
    Q_OBJECT

public:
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

private:
    void TypeProgram()
    {
        FocusCell(ProgramGrid(), 1, 1);
        ProgramGrid()->Editor()->selectAll();
        TypeInto(ProgramGrid(), "I");
        QVERIFY(form->Document().Modified());
    }
    // The emergency copies in the state folder.
    QStringList Copies() const
    {
        return QDir(state.filePath("sekiran")).entryList(QDir::Files, QDir::Name);
    }
    QByteArray CopyBytes(const QString& name) const { return Read(state.filePath("sekiran/" + name)); }
    // Records the end of the process instead of ending it, with no copies yet.
    void RecordProcessEnd()
    {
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
    QTest::newRow("Cancel keeps the window") << "キャンセル" << false;
    QTest::newRow("No closes it") << "いいえ(&N)" << true;
}

void SessionEndTest::ASignalAsksTheSaveQuestion()
{
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    RecordProcessEnd();
    TypeProgram();
    watchdog->ExpectBox(answer);
    form->TerminationRequested(SIGHUP);
    QCOMPARE(watchdog->Boxes().size(), std::size_t{1});
    QCOMPARE(watchdog->Boxes()[0].Text, QStringLiteral("現在のプログラムを保存しますか"));
    QCOMPARE(form->isVisible(), !closes);
    QCOMPARE(form->EndingSignal(), closes ? SIGHUP : 0);
    QCOMPARE(ended, 0);
    QVERIFY(Copies().isEmpty());
}

void SessionEndTest::ASecondSignalWhileTheQuestionIsOpenKeepsACopyAndEnds()
{
    RecordProcessEnd();
    TypeProgram();
    watchdog->Expect([this](QWidget* modal) {
        form->TerminationRequested(SIGTERM);
        static_cast<QDialog*>(modal)->reject();
    });
    form->TerminationRequested(SIGTERM);
    QCOMPARE(ended, SIGTERM);
    const QStringList copies = Copies();
    QCOMPARE(copies.size(), 1);
    QVERIFY2(copies[0].startsWith("New.sek.") && copies[0].endsWith(".sek"), qPrintable(copies[0]));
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
    watchdog->Expect([this](QWidget* modal) {
        form->TerminationRequested(SIGINT);
        static_cast<QDialog*>(modal)->reject();
    });
    Find<QAction>("SubMenuNew")->trigger();
    QCOMPARE(ended, SIGINT);
    const QStringList copies = Copies();
    QCOMPARE(copies.size(), 1);
    QString told = path;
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
    QTest::newRow("no interaction allowed") << true << false << "" << true << false << 1;
    QTest::newRow("Yes saves") << true << true << "はい(&Y)" << true << true << 0;
    QTest::newRow("No discards") << true << true << "いいえ(&N)" << true << false << 0;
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
    QCOMPARE(form->CommitSessionData(interaction), mayEnd);
    QCOMPARE(watchdog->Pending(), std::size_t{0});
    QCOMPARE(watchdog->Boxes().size(), std::size_t(answer.isEmpty() ? 0 : 1));
    QCOMPARE(Read(path), saved ? QByteArray("I\t1\r\n") : QByteArray("D\t1\r\n"));
    QCOMPARE(Copies().size(), copies);
    // The session may go on: the window and its program stay as they are.
    QVERIFY(form->isVisible());
    QCOMPARE(form->Machine().Program.Text(1, Field::Operation), std::string(changed ? "I" : "D"));
    QCOMPARE(form->Document().Modified(), changed && (answer == "キャンセル" || !interaction));
}

void SessionEndTest::AnEmergencyCopyIsWrittenOncePerStateOfTheProgram()
{
    RecordProcessEnd();
    QVERIFY(form->KeepEmergencyCopy());
    QVERIFY(Copies().isEmpty());
    TypeProgram();
    QVERIFY(form->KeepEmergencyCopy());
    QVERIFY(form->KeepEmergencyCopy());
    QCOMPARE(Copies().size(), 1);
    TypeInto(ProgramGrid(), "x");
    QVERIFY(form->KeepEmergencyCopy());
    // Two copies within one second get numbers, never one over the other.
    QCOMPARE(Copies().size(), 2);
}

QTEST_MAIN(SessionEndTest)
#include "SessionEndTest.moc"
