// The pieces of the window that work on texts alone: the Shift-JIS crossing,
// the character a key types, the application title, the program's title and
// the console's numbers.
#include <QKeyEvent>
#include <QTest>

#include "gui/ApplicationTitle.h"
#include "gui/ShiftJisText.h"
#include "machine/Errors.h"
#include "screen/ConsoleText.h"
#include "screen/ProgramTitle.h"
#include "text/ShiftJis.h"
#include "widgets/TypedCharacter.h"

using namespace sekiran;

// TextTest exercises functions that take and return text alone. No window is built, and the file
// ends with QTEST_GUILESS_MAIN.
class TextTest : public QObject {
    Q_OBJECT

private slots:
    // initTestCase runs once before the first test function, so every Shift-JIS conversion below
    // runs after OpenShiftJis.
    void initTestCase() { OpenShiftJis(); }
    void ShiftJisCrossing_data();
    void ShiftJisCrossing();
    void BytesThatAreNotShiftJisStillShow();
    void TypedCharacterFromKeyAndModifiers_data();
    void TypedCharacterFromKeyAndModifiers();
    void TitleFromExecutableName_data();
    void TitleFromExecutableName();
    void ProgramTitleShowsTheBaseNameCutTo255Characters_data();
    void ProgramTitleShowsTheBaseNameCutTo255Characters();
    void ConsoleNumbersAreNineWideAndUnsigned();
    void StepsEachFromText_data();
    void StepsEachFromText();
};

// Each row gives a text, the bytes EncodeShiftJis must produce for it, and whether decoding those
// bytes must give the text back.
void TextTest::ShiftJisCrossing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("roundTrip");
    QTest::newRow("ascii") << QString("I\t.-2 $FF") << QByteArray("I\t.-2 $FF") << true;
    // Control bytes pass through unchanged in both directions.
    QTest::newRow("control bytes") << QString(QChar(0x1A)) + QChar(0x7F) << QByteArray("\x1A\x7F") << true;
    QTest::newRow("full-width blank") << QStringLiteral("　動作") << QByteArray("\x81\x40\x93\xae\x8d\xec") << true;
    QTest::newRow("wave dash as code page 932") << QStringLiteral("～") << QByteArray("\x81\x60") << true;
    QTest::newRow("circled one") << QStringLiteral("①") << QByteArray("\x87\x40") << true;
    QTest::newRow("IBM extension") << QStringLiteral("髙") << QByteArray("\xfb\xfc") << true;
    QTest::newRow("half-width katakana") << QStringLiteral("ｲｼ") << QByteArray("\xb2\xbc") << true;
    // A character missing from the table encodes as "?", so decoding is skipped: it would give "?"
    // rather than the original letter.
    QTest::newRow("letter CP932 lacks") << QStringLiteral("é1") << QByteArray("?1") << false;
    // A character outside the Basic Multilingual Plane becomes a single "?". Its surrogate pair
    // counts as one character, not two.
    QTest::newRow("character outside the BMP") << QStringLiteral("石😀石") << QByteArray("\x90\xce?\x90\xce") << false;
}

void TextTest::ShiftJisCrossing()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, roundTrip);
    // EncodeShiftJis returns bytes in a std::string. Wrapping them in a QByteArray lets QCOMPARE
    // show the difference byte by byte.
    QCOMPARE(QByteArray::fromStdString(EncodeShiftJis(text)), bytes);
    // Only the lossless rows are decoded back.
    if (roundTrip)
        QCOMPARE(DecodeShiftJis(bytes.toStdString()), text);
}

// Malformed input does not stop decoding: each bad spot becomes U+FFFD, and the bytes after it
// still decode.
void TextTest::BytesThatAreNotShiftJisStillShow()
{
    // A stray byte and a lead byte at the end each show as U+FFFD; the rest decodes.
    QCOMPARE(DecodeShiftJis("a\x80"
                            "b"),
             QString("a") + QChar(0xFFFD) + "b");
    QCOMPARE(DecodeShiftJis("\x90\xce\x90"), QStringLiteral("石") + QChar(0xFFFD));
    // NEC-selected IBM extensions decode, though they do not encode back to the same bytes.
    QCOMPARE(DecodeShiftJis("\xed\x40"), QString(QChar(0x7E8A)));
    // Decoding maps several byte pairs to this character, but encoding picks just one, so the
    // encoded pair differs from the one decoded above.
    QCOMPARE(QByteArray::fromStdString(EncodeShiftJis(QString(QChar(0x7E8A)))), QByteArray("\xfa\x5c"));
}

void TextTest::TypedCharacterFromKeyAndModifiers_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("typed");  // -1: no character
    // Modifiers are held as plain ints so they can sit in a data column and be turned back into
    // Qt::KeyboardModifiers when the event is built.
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("letter") << int(Qt::Key_A) << none << "a" << int('a');
    QTest::newRow("shifted letter") << int(Qt::Key_I) << int(Qt::ShiftModifier) << "I" << int('I');
    QTest::newRow("japanese") << 0 << none << QStringLiteral("石") << 0x77F3;
    QTest::newRow("blank") << int(Qt::Key_Space) << none << " " << 0x20;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << "\b" << 0x08;
    QTest::newRow("tab") << int(Qt::Key_Tab) << none << "\t" << 0x09;
    // Paired rows give the same key and modifiers with different event text, as the test harness
    // and a desktop session supply it. The expected character is the same in both, so the result
    // must not depend on the text alone.
    QTest::newRow("shift+tab under QTest") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "\x0b" << 0x09;
    QTest::newRow("shift+tab under X") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "" << 0x09;
    QTest::newRow("return") << int(Qt::Key_Return) << none << "\r" << 0x0D;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r" << 0x0D;
    QTest::newRow("escape") << int(Qt::Key_Escape) << none << "\x1b" << 0x1B;
    // Ctrl with a letter gives that letter's control code, whether the text holds the letter or
    // the code: C gives 0x03, V gives 0x16, Z gives 0x1A, and X with Shift gives 0x18.
    QTest::newRow("ctrl+c under QTest") << int(Qt::Key_C) << ctrl << "c" << 0x03;
    QTest::newRow("ctrl+c under X") << int(Qt::Key_C) << ctrl << "\x03" << 0x03;
    QTest::newRow("ctrl+v") << int(Qt::Key_V) << ctrl << "v" << 0x16;
    QTest::newRow("ctrl+z") << int(Qt::Key_Z) << ctrl << "\x1a" << 0x1A;
    QTest::newRow("ctrl+shift+x") << int(Qt::Key_X) << (ctrl | int(Qt::ShiftModifier)) << "X" << 0x18;
    // The control characters beside the letters; on a Japanese keyboard @, [ and ^ need no Shift.
    QTest::newRow("ctrl+@") << int(Qt::Key_At) << ctrl << "" << 0x00;
    // Past the letters, Ctrl+@ gives 0x00, Ctrl+[ gives 0x1B, Ctrl+^ gives 0x1E and Ctrl+_ gives
    // 0x1F, even where the event text is empty.
    QTest::newRow("ctrl+[") << int(Qt::Key_BracketLeft) << ctrl << "\x1b" << 0x1B;
    QTest::newRow("ctrl+^") << int(Qt::Key_AsciiCircum) << ctrl << "" << 0x1E;
    QTest::newRow("ctrl+_") << int(Qt::Key_Underscore) << (ctrl | int(Qt::ShiftModifier)) << "" << 0x1F;
    QTest::newRow("delete under QTest") << int(Qt::Key_Delete) << none << "" << -1;
    // Delete gives no character even when the event text holds 0x7F.
    QTest::newRow("delete under X") << int(Qt::Key_Delete) << none << "\x7f" << -1;
    QTest::newRow("left") << int(Qt::Key_Left) << none << "" << -1;
    QTest::newRow("down") << int(Qt::Key_Down) << none << "" << -1;
    QTest::newRow("f2") << int(Qt::Key_F2) << none << "" << -1;
    QTest::newRow("shift+insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << "" << -1;
    QTest::newRow("ctrl+insert") << int(Qt::Key_Insert) << ctrl << "" << -1;
    // Alt with a letter and Ctrl with a digit give nothing, even though the text carries the
    // letter or digit.
    QTest::newRow("alt+s") << int(Qt::Key_S) << int(Qt::AltModifier) << "s" << -1;
    QTest::newRow("ctrl+digit") << int(Qt::Key_5) << ctrl << "5" << -1;
}

void TextTest::TypedCharacterFromKeyAndModifiers()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, typed);
    // The event is built directly with the row's text, so the test controls the text a platform
    // would supply.
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    const std::optional<QChar> c = TypedCharacter(event);
    // An empty optional is mapped to -1, the same marker the data rows use.
    QCOMPARE(c ? int(c->unicode()) : -1, typed);
}

void TextTest::TitleFromExecutableName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    // The rows show the rule by example: only the part before the first full stop is kept. An
    // all-lower-case name stays as it is, while the upper-case and mixed names come out with only
    // their first letter capital.
    QTest::newRow("plain") << "sekiran"
                           << "sekiran";
    QTest::newRow("extension") << "SEKIRAN.EXE"
                               << "Sekiran";
    QTest::newRow("first full stop") << "Seki.ran.bin"
                                     << "Seki";
    QTest::newRow("mixed case") << "SekiRan"
                                << "Sekiran";
}

void TextTest::TitleFromExecutableName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QCOMPARE(TitleFromFileName(fileName), title);
}

void TextTest::ProgramTitleShowsTheBaseNameCutTo255Characters_data()
{
    // Each "あ" is three bytes in UTF-8, so the cut is measured in characters: 300 characters are
    // cut to 255, which is 765 bytes, not 255 bytes.
    std::string longName;
    for (int i = 0; i < 300; ++i)
        longName += "あ";
    std::string cutName;
    for (int i = 0; i < 255; ++i)
        cutName += "あ";
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("title");
    // Only the part after the last "/" appears in the title, so "New.sek" shows the same whether
    // or not it has a folder.
    QTest::newRow("absolute") << QByteArray("/work/a.sek") << QByteArray("プログラム（a.sek）");
    QTest::newRow("relative") << QByteArray("a.sek") << QByteArray("プログラム（a.sek）");
    QTest::newRow("no file") << QByteArray("New.sek") << QByteArray("プログラム（New.sek）");
    QTest::newRow("a folder's New.sek") << QByteArray("/work/New.sek") << QByteArray("プログラム（New.sek）");
    // A backslash is no separator here.
    QTest::newRow("backslash") << QByteArray("C:\\work\\a.sek") << QByteArray("プログラム（C:\\work\\a.sek）");
    // A path ending in "/" leaves an empty name inside the brackets.
    QTest::newRow("folder") << QByteArray("/work/") << QByteArray("プログラム（）");
    QTest::newRow("long") << QByteArray::fromStdString("/work/" + longName)
                          << QByteArray::fromStdString("プログラム（" + cutName + "）");
    // Bytes that are not valid UTF-8 are replaced rather than dropped, and the letters around them
    // stay.
    QTest::newRow("bytes that are not UTF-8") << QByteArray("/work/a\xff\xe3\x81"
                                                            "b.sek")
                                              << QByteArray("プログラム（a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"
                                                            "b.sek）");
}

void TextTest::ProgramTitleShowsTheBaseNameCutTo255Characters()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, title);
    // ProgramTitle takes and returns UTF-8 bytes in a std::string, so the rows are compared byte
    // for byte.
    QCOMPARE(QByteArray::fromStdString(ProgramTitle(path.toStdString())), title);
}

void TextTest::ConsoleNumbersAreNineWideAndUnsigned()
{
    // ConsoleDesignText is the text the console fields show before any run, as StartupTest checks
    // on the window.
    QCOMPARE(QByteArray(ConsoleDesignText), QByteArray("1234567890"));
    // Numbers are right-aligned in nine columns.
    QCOMPARE(QByteArray::fromStdString(ConsoleNumber(5)), QByteArray("        5"));
    QCOMPARE(QByteArray::fromStdString(ConsoleNumber(0)), QByteArray("        0"));
    QCOMPARE(QByteArray::fromStdString(ConsoleNumber(123456789)), QByteArray("123456789"));
    // The largest 32-bit unsigned value has ten digits and is printed whole, neither cut nor made
    // negative.
    QCOMPARE(QByteArray::fromStdString(ConsoleNumber(4294967295u)), QByteArray("4294967295"));
}

void TextTest::StepsEachFromText_data()
{
    QTest::addColumn<QByteArray>("text");
    // -1 marks the rows where StepsEachFromText must throw RangeError.
    QTest::addColumn<qint64>("stepsEach");  // -1: the range error
    // Zero counts as one step. Text that is not wholly a number falls back to 1000, which is why a
    // leading blank is accepted but a trailing one is not.
    QTest::newRow("zero runs as one") << QByteArray("0") << qint64(1);
    QTest::newRow("no number") << QByteArray("abc") << qint64(1000);
    QTest::newRow("empty") << QByteArray("") << qint64(1000);
    QTest::newRow("leading blank") << QByteArray(" 25") << qint64(25);
    QTest::newRow("trailing blank") << QByteArray("25 ") << qint64(1000);
    QTest::newRow("plain") << QByteArray("2") << qint64(2);
    // A "$" prefix reads the rest as hexadecimal. "$FFFFFFFF" is read as a negative 32-bit value,
    // so it throws just like "-5".
    QTest::newRow("hexadecimal") << QByteArray("$2") << qint64(2);
    // The largest signed 32-bit value, 2147483647, is still accepted.
    QTest::newRow("largest") << QByteArray("2147483647") << qint64(2147483647);
    QTest::newRow("negative") << QByteArray("-5") << qint64(-1);
    QTest::newRow("hexadecimal read as negative") << QByteArray("$FFFFFFFF") << qint64(-1);
}

void TextTest::StepsEachFromText()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, stepsEach);
    if (stepsEach < 0) {
        // The test fails if nothing is thrown or another type is thrown. The return skips the
        // comparison, since there is no value to compare.
        QVERIFY_THROWS_EXCEPTION(RangeError, sekiran::StepsEachFromText(text.toStdString()));
        return;
    }
    // The result is widened to qint64 to match the data column's type.
    QCOMPARE(qint64(sekiran::StepsEachFromText(text.toStdString())), stepsEach);
}

// No widget is built here, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TextTest)
#include "TextTest.moc"
