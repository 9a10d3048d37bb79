// The window's faces: the IPA fonts by the names the window asks for.
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QTest>

#include "GuiFixture.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;
using namespace sekiran::test;

class FacesTest : public WindowFixture {
    Q_OBJECT

private slots:
    // Without the fonts the whole test is skipped, which ctest counts.
    void initTestCase()
    {
        if (!QFontDatabase::families().contains("IPAGothic") || !QFontDatabase::families().contains("IPAPMincho"))
            QSKIP("fonts-ipafont is not installed");
    }
    void FacesAreTheIpaFonts();
};

void FacesTest::FacesAreTheIpaFonts()
{
    const struct {
        const char* Name;
        const char* Family;
        int Pixels;
        bool Bold;
    } faces[] = {
        {"FormSekiran", "IPAPGothic", 12, false},      {"PanelProgramTop", "IPAGothic", 19, false},
        {"StringGridProgram", "IPAGothic", 19, false}, {"StringGridMemory", "IPAGothic", 19, false},
        {"PanelMemoryTop", "IPAGothic", 19, false},    {"PanelMain", "IPAPMincho", 19, false},
        {"PanelStart", "IPAPMincho", 19, false},       {"PanelConsole", "IPAPGothic", 19, false},
        {"PanelJikkou", "IPAPMincho", 16, false},      {"EditJikkou", "IPAPMincho", 16, false},
        {"SpinEditStart", "IPAGothic", 19, false},     {"EditGyouNo", "IPAGothic", 19, false},
        {"EditStep", "IPAGothic", 19, false},          {"ButtonStandBy", "IPAGothic", 19, true},
        {"ButtonPause", "IPAGothic", 19, true},        {"ButtonClose", "IPAPMincho", 19, false},
    };
    for (const auto& f : faces) {
        QWidget* widget = f.Name == QByteArray("FormSekiran") ? form.get() : Find(f.Name);
        const QFontInfo info(widget->font());
        QCOMPARE(info.family(), QString::fromLatin1(f.Family));
        QCOMPARE(info.pixelSize(), f.Pixels);
        QCOMPARE(info.bold(), f.Bold);
    }
    // The grid's editor shows the grid's face.
    QCOMPARE(QFontInfo(ProgramGrid()->Editor()->font()).family(), QStringLiteral("IPAGothic"));
}

QTEST_MAIN(FacesTest)
#include "FacesTest.moc"
