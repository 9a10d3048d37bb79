// Start-up on a system whose iconv cannot convert CP932: an error box, no window.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "GuiFixture.h"
#include "gui/ApplicationTitle.h"
#include "gui/StartupConverters.h"

using namespace sekiran;

class ConvertersMissingTest : public QObject {
    Q_OBJECT

private slots:
    void StartUpExplainsAndRefuses()
    {
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->accept();
        });
        QVERIFY(!OpenConvertersOrExplain());
        QCOMPARE(caption, ApplicationTitle());
        QCOMPARE(icon, QMessageBox::Critical);
        QVERIFY2(text.contains(QStringLiteral("CP932")), qPrintable(text));
    }
};

int main(int argc, char** argv)
{
    // GCONV_PATH is searched before the system's modules: a CP932 module named
    // there that does not exist makes iconv_open fail. It must be set before
    // anything in the process opens a converter.
    QTemporaryDir modules;
    QFile list(modules.filePath(QStringLiteral("gconv-modules")));
    if (!modules.isValid() || !list.open(QIODevice::WriteOnly))
        return 1;
    list.write("module\tCP932//\tINTERNAL\tMISSING\t1\nmodule\tINTERNAL\tCP932//\tMISSING\t1\n");
    list.close();
    qputenv("GCONV_PATH", QFile::encodeName(modules.path()));

    sekiran::test::UseOffscreenUnlessPlatformSet();
    QApplication application(argc, argv);
    ConvertersMissingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ConvertersMissingTest.moc"
