#pragma once

#include <QMessageBox>
#include <QEvent>
#include <QObject>
#include <QPushButton>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "SekiranU.h"

class QFileDialog;
class QLineEdit;

namespace sekiran::test {

// What a test saw of a message box it answered.
struct SeenBox {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
    QString DefaultButton;
    QRect Geometry;
};

// Watches for modal boxes and dialogs. Each one is handed to the next answer
// the test expects; one that nobody expects is recorded and closed, so a
// test fails instead of hanging.
class ModalWatchdog : public QObject {
public:
    using Answer = std::function<void(QWidget* modal)>;

    ModalWatchdog();
    void Expect(Answer answer) { expected_.push_back(std::move(answer)); }
    // Answers a message box by clicking the button with this caption.
    void ExpectBox(const QString& button);
    // Answers a file dialog with `path`, or cancels it when `path` is empty.
    void ExpectFile(const QString& path, QFileDialog** seen = nullptr);

    const std::vector<SeenBox>& Boxes() const { return boxes_; }
    const QStringList& Unexpected() const { return unexpected_; }
    std::size_t Pending() const { return expected_.size(); }

private:
    void Check();

    QTimer timer_;
    std::deque<Answer> expected_;
    std::vector<SeenBox> boxes_;
    QStringList unexpected_;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// Before the application is made: the platform QT_QPA_PLATFORM names, as Qt
// reads it, and offscreen where it names none.
void UseOffscreenUnlessPlatformSet();

// One main window, shown and active, with a watchdog.
class WindowFixture : public QObject {
    Q_OBJECT

public:
    // QTEST_MAIN calls it before it makes the application.
    static void initMain() { UseOffscreenUnlessPlatformSet(); }

protected:
    std::unique_ptr<TFormSekiran> form;
    std::unique_ptr<ModalWatchdog> watchdog;

    template <class T = QWidget>
    T* Find(const char* name) const
    {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    EditingGrid* ProgramGrid() const;
    EditingGrid* MemoryGrid() const;
    QPushButton* Button(const char* name) const { return Find<QPushButton>(name); }
    QString Text(const char* lineEditName) const;
    // The control of the window that holds the focus (a grid for its editor).
    QString FocusedControl() const;
    // Gives a grid the focus with (row, column) current.
    void FocusCell(EditingGrid* grid, int row, int column);
    void TypeInto(EditingGrid* grid, const QString& text);
    // An accelerator key, sent where the focus is.
    void PressAlt(Qt::Key key);
    bool Ready() const { return form->RunControl().State() == ConsoleState::Ready; }
    // The caption of the program table's title panel.
    QString Title() const;
    // A file's bytes, or "<missing>".
    static QByteArray Read(const QString& path);
    static void Write(const QString& path, const QByteArray& bytes);

private slots:
    void init();
    void cleanup();
};

// A test on a real X server, with a watchdog for each test function.
class RealXFixture : public QObject {
    Q_OBJECT

protected:
    // Whether the test types keys with xdotool, which Xdotool() then names.
    explicit RealXFixture(bool typesKeys) : typesKeys_(typesKeys) {}
    std::unique_ptr<ModalWatchdog> watchdog;
    const QString& Xdotool() const { return xdotool_; }

protected slots:
    // Skips the whole test, which ctest then counts as skipped, where it
    // lacks the xcb platform or xdotool: nothing of it has run then.
    void initTestCase();
    void init();
    void cleanup();

private:
    const bool typesKeys_;
    QString xdotool_;
};

}  // namespace sekiran::test
