// Writes what the window shows at start, walked through its widgets, and
// what its program cells keep of a table of typed and pasted texts, as one
// JSON object for the page's parity test to compare its own with:
// "texts" maps "objectName.what" to a text (what: text, tooltip, name,
// description, key, checked, enabled, separator, header.N, row.N, widths,
// range), "cells" holds each case with the bytes the cell then holds.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTest>
#include <cstdio>

#include "GuiFixture.h"
#include "SekiranU.h"
#include "widgets/CaptionPanel.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;

namespace {

// A caption without its "&", and the lower-case letter after it.
std::pair<QString, QString> Mnemonic(QString caption)
{
    const qsizetype at = caption.indexOf(u'&');
    if (at < 0 || at + 1 >= caption.size())
        return {caption, QString()};
    const QString key = caption.mid(at + 1, 1).toLower();
    caption.remove(at, 1);
    return {caption, key};
}

void Put(QJsonObject& texts, const QString& name, const char* what, const QString& text)
{
    if (!text.isEmpty())
        texts[name + "." + what] = text;
}

void PutCaption(QJsonObject& texts, const QString& name, const QString& caption)
{
    const auto [text, key] = Mnemonic(caption);
    Put(texts, name, "text", text);
    Put(texts, name, "key", key);
}

void WalkMenus(QJsonObject& texts, QMenuBar* bar)
{
    for (QAction* title : bar->actions()) {
        PutCaption(texts, title->objectName(), title->text());
        for (QAction* item : title->menu()->actions()) {
            if (item->isSeparator()) {
                texts[item->objectName() + ".separator"] = "true";
                continue;
            }
            PutCaption(texts, item->objectName(), item->text());
            if (item->isCheckable())
                texts[item->objectName() + ".checked"] = item->isChecked() ? "true" : "false";
        }
    }
}

void WalkGrid(QJsonObject& texts, EditingGrid* grid)
{
    const QString name = grid->objectName();
    QStringList widths;
    for (int column = 0; column < grid->ColumnCount(); ++column) {
        Put(texts, name, qPrintable("header." + QString::number(column)), grid->CellText(0, column));
        widths << QString::number(column == 0 ? grid->verticalHeader()->width() : grid->columnWidth(column - 1));
    }
    texts[name + ".widths"] = widths.join(',');
    for (int row = 1; row < grid->RowCount(); ++row)
        Put(texts, name, qPrintable("row." + QString::number(row)), grid->CellText(row, 0));
}

QJsonObject WalkWindow(TFormSekiran& form)
{
    QJsonObject texts;
    texts["FormSekiran.text"] = form.windowTitle();
    WalkMenus(texts, form.menuBar());
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        // The window's own controls, named as the window names them; Qt's parts are "qt_...".
        if (name.isEmpty() || !name.at(0).isUpper() || qobject_cast<QMenu*>(widget) || qobject_cast<QMenuBar*>(widget))
            continue;
        Put(texts, name, "tooltip", widget->toolTip());
        Put(texts, name, "name", widget->accessibleName());
        Put(texts, name, "description", widget->accessibleDescription());
        if (auto* panel = dynamic_cast<CaptionPanel*>(widget))
            Put(texts, name, "text", panel->Caption());
        else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            PutCaption(texts, name, button->text());
            texts[name + ".enabled"] = button->isEnabled() ? "true" : "false";
        } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            Put(texts, name, "text", spin->text());
            texts[name + ".range"] = QString("%1-%2").arg(spin->minimum()).arg(spin->maximum());
        } else if (auto* grid = qobject_cast<EditingGrid*>(widget))
            WalkGrid(texts, grid);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            Put(texts, name, "text", edit->text());
    }
    return texts;
}

struct CellCase {
    const char* Kind;  // "type": key by key; "paste": from the clipboard
    int Column;        // 1 operation, 2 operand, 3 comment
    QString Text;
    // The bytes the cell holds before, as read from a file; the text comes in at its end.
    QByteArray Held = {};
};

QString Hex(const std::string& bytes)
{
    return QString::fromLatin1(QByteArray::fromStdString(bytes).toHex().toUpper());
}

QJsonArray CellCases(TFormSekiran& form)
{
    const QString lacks = QStringLiteral("café 😀");
    const CellCase cases[] = {
        {"type", 1, QStringLiteral("１２")},
        {"type", 2, QStringLiteral("5 ")},
        {"type", 2, QStringLiteral("abc")},
        {"type", 3, QStringLiteral("　全角の空白　")},
        {"type", 3, lacks},
        {"type", 2, QStringLiteral("é①～〜髙")},
        {"paste", 3, lacks},
        {"paste", 2, QStringLiteral("1\t2")},
        {"paste", 3, QStringLiteral("a\tb")},
        {"paste", 1, QStringLiteral("I\r\nD")},
        {"paste", 3, QStringLiteral("one\ntwo")},
        {"paste", 3, QString("x") + QChar(0x1A) + QChar(0x01) + QChar(0x1B) + QChar(0x7F) + "y"},
        {"paste", 3, QStringLiteral("　 \u00a0 ")},
        {"paste", 1, QString(300, u'a')},
        {"paste", 2, QString(300, u'1')},
        {"paste", 3, QString(300, u'c')},
        {"paste", 3, QString(200, QChar(0x3042))},
        {"paste", 3, QString("a") + QChar(0xD83D) + QChar(0xDE00) + QString(300, QChar(0x00E9)) + "b"},
        // A byte that is no Shift-JIS shows as U+FFFD; what comes in beside it passes the rule, not it.
        {"type", 3, QStringLiteral("xé"), QByteArray("\x80") + "b"},
        {"paste", 2, QStringLiteral("1é"), QByteArray("\x82")},
    };
    auto* grid = form.findChild<EditingGrid*>("StringGridProgram");
    QJsonArray out;
    int row = 0;
    for (const CellCase& c : cases) {
        ++row;
        if (!c.Held.isEmpty()) {
            form.Machine().Program.SetText(row, Field(c.Column), c.Held.toStdString());
            form.RefreshFromMachine();
        }
        grid->setFocus();
        grid->SetCurrentCell(row, c.Column);
        QWidget* editor = grid->Editor();
        QTest::keyClick(editor, Qt::Key_End);
        if (QString(c.Kind) == "type") {
            // One key per character, a surrogate pair as one, as an input method gives it.
            for (qsizetype i = 0; i < c.Text.size();) {
                const qsizetype length = c.Text.at(i).isHighSurrogate() ? 2 : 1;
                QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, c.Text.mid(i, length), Qt::NoModifier);
                i += length;
            }
        } else {
            QGuiApplication::clipboard()->setText(c.Text);
            QTest::keySequence(editor, QKeySequence::Paste);
        }
        QJsonObject result;
        result["kind"] = c.Kind;
        result["row"] = row;
        result["column"] = c.Column;
        result["text"] = c.Text;
        result["held"] = QString::fromLatin1(c.Held.toHex().toUpper());
        result["bytes"] = Hex(form.Machine().Program.Text(row, Field(c.Column)));
        out.append(result);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    test::UseOffscreenUnlessPlatformSet();
    QApplication app(argc, argv);
    TFormSekiran form;
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return 1;
    QJsonObject all;
    all["texts"] = WalkWindow(form);
    all["cells"] = CellCases(form);
    // Nothing to save: the cases changed the program.
    form.Document().SetModified(false);
    const QByteArray json = QJsonDocument(all).toJson(QJsonDocument::Indented);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    return 0;
}
