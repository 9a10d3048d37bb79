// The real window in its frame on a screen of any size and scale (set by
// QT_SCALE_FACTOR and the screen the test runs on): its title bar and menu
// on the screen, and every caption of the console whole.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "GuiFixture.h"
#include "SekiranU.h"
#include "widgets/CaptionPanel.h"

using namespace sekiran;

class ScreenScaleTest : public sekiran::test::RealXFixture {
    Q_OBJECT

public:
    ScreenScaleTest() : RealXFixture(false) {}

private slots:
    void init();
    void cleanup()
    {
        form.reset();
        RealXFixture::cleanup();
    }
    void TitleBarAndMenuAreOnTheScreen();
    void LowScreenTakesTheWholeFrame();
    void ConsoleCaptionsShowWhole();

private:
    std::unique_ptr<TFormSekiran> form;
};

namespace {

// The first and last columns, in logical pixels, where the panel's own
// painting (its caption, without its children) differs from its background,
// within the rows [top, bottom).
std::pair<qreal, qreal> InkColumns(QWidget* panel, int top, int bottom)
{
    const qreal ratio = panel->devicePixelRatioF();
    QImage image((QSizeF(panel->size()) * ratio).toSize(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    panel->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // Inside the bevel.
    const int edge = int(std::ceil(2 * ratio));
    const QRgb background = image.pixel(edge, edge);
    int first = image.width(), last = -1;
    for (int y = std::max(edge, int(top * ratio)); y < std::min(image.height() - edge, int(bottom * ratio)); ++y)
        for (int x = edge; x < image.width() - edge; ++x)
            if (image.pixel(x, y) != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first / ratio, (last + 1) / ratio};
}

}  // namespace

void ScreenScaleTest::init()
{
    RealXFixture::init();
    form = std::make_unique<TFormSekiran>();
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_VERIFY(!form->windowHandle()->frameMargins().isNull());
    // 580 high where the screen's free area holds that, else as high as it.
    QTRY_COMPARE(form->frameGeometry().height(), std::min(580, form->screen()->availableGeometry().height()));
}

void ScreenScaleTest::TitleBarAndMenuAreOnTheScreen()
{
    const QRect frame = form->frameGeometry();
    qInfo("scale %s, screen %dx%d logical, frame %dx%d at %d,%d", qgetenv("QT_SCALE_FACTOR").constData(),
          form->screen()->size().width(), form->screen()->size().height(), frame.width(), frame.height(), frame.x(),
          frame.y());
    const QRect free = form->screen()->availableGeometry();
    const QRect desktop = form->screen()->virtualGeometry();
    const QSize size = form->frameGeometry().size();
    // Centred where the window fits, at the start of the free area where it
    // does not; the window manager may still be moving it.
    const QPoint expected(
        size.width() <= free.width() ? desktop.x() + (desktop.width() - size.width() + 1) / 2 : free.x(),
        size.height() <= free.height() ? desktop.y() + (desktop.height() - size.height() + 1) / 2 : free.y());
    QTRY_COMPARE(form->frameGeometry().topLeft(), expected);
    QVERIFY(free.contains(expected));
    const QRect menu(form->menuBar()->mapToGlobal(QPoint(0, 0)), form->menuBar()->size());
    QVERIFY(free.contains(menu.topLeft()) && free.contains(menu.bottomLeft()));
}

void ScreenScaleTest::ConsoleCaptionsShowWhole()
{
    // A caption to the left of its field ends before the field.
    for (const char* name : {"PanelStart", "PanelGyouNo", "PanelStep"}) {
        auto* panel = form->findChild<CaptionPanel*>(name);
        QWidget* field = panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).value(0);
        QVERIFY2(field, name);
        const auto [first, last] = InkColumns(panel, 0, panel->height());
        QVERIFY2(first < last, name);
        QVERIFY2(last <= field->x(),
                 qPrintable(QStringLiteral("%1: caption to %2, field at %3").arg(name).arg(last).arg(field->x())));
    }
    // "ステップずつ" stands right of its field, within the panel.
    auto* jikkou = form->findChild<CaptionPanel*>("PanelJikkou");
    auto* steps = form->findChild<QLineEdit*>("EditJikkou");
    const auto [first, last] = InkColumns(jikkou, steps->y(), steps->geometry().bottom() + 1);
    QVERIFY2(first >= steps->geometry().right() + 1,
             qPrintable(QStringLiteral("caption from %1, field to %2").arg(first).arg(steps->geometry().right() + 1)));
    QVERIFY(last <= jikkou->width() - 1);
    // The centred title of the column within its panel.
    auto* console = form->findChild<CaptionPanel*>("PanelConsole");
    const auto [left, right] = InkColumns(console, 0, console->height());
    QVERIFY(left > 2 && right < console->width() - 2);
}

void ScreenScaleTest::LowScreenTakesTheWholeFrame()
{
    const QRect free = form->screen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    QVERIFY2(frame.top() >= free.top() && frame.bottom() <= free.bottom(),
             qPrintable(QStringLiteral("frame %1 to %2, free area %3 to %4")
                            .arg(frame.top())
                            .arg(frame.bottom())
                            .arg(free.top())
                            .arg(free.bottom())));
    // The inside keeps its 908 pixels whatever the height.
    QCOMPARE(form->width(), 908);
    // The lowest controls of each column are inside the window and apart.
    auto* close = form->findChild<QWidget*>("ButtonClose");
    auto* pause = form->findChild<QWidget*>("ButtonPause");
    const QRect closeOnScreen(close->mapToGlobal(QPoint(0, 0)), close->size());
    QVERIFY(free.contains(closeOnScreen));
    QVERIFY(form->rect().contains(QRect(close->mapTo(form.get(), QPoint(0, 0)), close->size())));
    QVERIFY(close->mapTo(form.get(), QPoint(0, 0)).y() > pause->mapTo(form.get(), QPoint(0, pause->height())).y());
    for (const char* grid : {"StringGridProgram", "StringGridMemory"}) {
        auto* widget = form->findChild<QWidget*>(grid);
        QVERIFY2(widget->mapTo(form.get(), QPoint(0, widget->height())).y() <= form->height(), grid);
    }
}

QTEST_MAIN(ScreenScaleTest)
#include "ScreenScaleTest.moc"
