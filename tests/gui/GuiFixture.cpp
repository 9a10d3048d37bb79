#include "GuiFixture.h"

#include <QApplication>
#include <algorithm>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "widgets/CaptionPanel.h"
#include "widgets/EditingGrid.h"

namespace sekiran::test {

void UseOffscreenUnlessPlatformSet()
{
    // Qt takes an empty value as none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

ModalWatchdog::ModalWatchdog()
{
    connect(&timer_, &QTimer::timeout, this, &ModalWatchdog::Check);
    timer_.start(10);
}

void ModalWatchdog::Check()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (expected_.empty()) {
        QString what = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            what += ": " + box->text();
        unexpected_ << what;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    Answer answer = std::move(expected_.front());
    expected_.pop_front();
    answer(modal);
}

void ModalWatchdog::ExpectBox(const QString& button)
{
    Expect([this, button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            unexpected_ << "not a message box: " + modal->windowTitle();
            static_cast<QDialog*>(modal)->reject();
            return;
        }
        SeenBox seen{box->windowTitle(), box->text(), box->icon(), {}, {}, box->frameGeometry()};
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            seen.Buttons << b->text();
            if (b->text() == button)
                chosen = b;
        }
        // Buttons in the order they stand in the box, left to right.
        std::sort(seen.Buttons.begin(), seen.Buttons.end(), [box](const QString& a, const QString& b) {
            auto x = [box](const QString& t) {
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == t)
                        return button->mapTo(box, QPoint()).x();
                return 0;
            };
            return x(a) < x(b);
        });
        if (box->defaultButton())
            seen.DefaultButton = box->defaultButton()->text();
        boxes_.push_back(seen);
        if (button == "Escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else if (chosen)
            chosen->click();
        else {
            unexpected_ << "no button " + button + " in " + box->text();
            box->reject();
        }
    });
}

void ModalWatchdog::ExpectFile(const QString& path, QFileDialog** seen)
{
    Expect([this, path, seen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            unexpected_ << "not a file dialog: " + modal->windowTitle();
            static_cast<QDialog*>(modal)->reject();
            return;
        }
        if (seen)
            *seen = dialog;
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // As a user does: the folder, then the name typed into the field
        // (selectFile races the dialog's file system model as it loads).
        dialog->setDirectory(QFileInfo(path).absolutePath());
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
            name->setText(QFileInfo(path).fileName());
        else
            dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, through QDialog
    });
}

void WindowFixture::init()
{
    watchdog = std::make_unique<ModalWatchdog>();
    form = std::make_unique<TFormSekiran>();
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void WindowFixture::cleanup()
{
    const QStringList unexpected = watchdog->Unexpected();
    const std::size_t pending = watchdog->Pending();
    form.reset();
    watchdog.reset();
    QVERIFY2(unexpected.isEmpty(), qPrintable("unexpected modal: " + unexpected.join(" | ")));
    QCOMPARE(pending, std::size_t{0});
}

void RealXFixture::initTestCase()
{
    if (QGuiApplication::platformName() != "xcb")
        QSKIP("needs the xcb platform (run through run-under-xvfb.sh)");
    if (!typesKeys_)
        return;
    xdotool_ = QStandardPaths::findExecutable("xdotool");
    if (xdotool_.isEmpty())
        QSKIP("xdotool is not installed");
}

void RealXFixture::init()
{
    watchdog = std::make_unique<ModalWatchdog>();
}

void RealXFixture::cleanup()
{
    if (!watchdog)
        return;
    const QStringList unexpected = watchdog->Unexpected();
    const std::size_t pending = watchdog->Pending();
    watchdog.reset();
    QVERIFY2(unexpected.isEmpty(), qPrintable("unexpected modal: " + unexpected.join(" | ")));
    QCOMPARE(pending, std::size_t{0});
}

EditingGrid* WindowFixture::ProgramGrid() const
{
    return Find<EditingGrid>("StringGridProgram");
}

EditingGrid* WindowFixture::MemoryGrid() const
{
    return Find<EditingGrid>("StringGridMemory");
}

QString WindowFixture::Text(const char* lineEditName) const
{
    return Find<QLineEdit>(lineEditName)->text();
}

QString WindowFixture::FocusedControl() const
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().endsWith("Editor") && !w->objectName().startsWith("qt_"))
            return w->objectName();
    return QString();
}

void WindowFixture::FocusCell(EditingGrid* grid, int row, int column)
{
    // After a box or dialog the window is active again only when its
    // activation has been dispatched.
    QTRY_VERIFY(QApplication::activeWindow() == form.get());
    grid->setFocus();
    grid->SetCurrentCell(row, column);
    QVERIFY(grid->Editor()->hasFocus());
}

void WindowFixture::TypeInto(EditingGrid* grid, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(grid->Editor(), char(c.unicode()));
            continue;
        }
        // QTest knows keys for ASCII only; other characters come as text.
        QTest::sendKeyEvent(QTest::KeyAction::Press, grid->Editor(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::KeyAction::Release, grid->Editor(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QString WindowFixture::Title() const
{
    return Find<CaptionPanel>("PanelProgramTop")->Caption();
}

QByteArray WindowFixture::Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WindowFixture::Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void WindowFixture::PressAlt(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
}

}  // namespace sekiran::test
