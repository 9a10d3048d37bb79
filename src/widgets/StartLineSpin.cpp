#include "widgets/StartLineSpin.h"

#include <QLineEdit>

#include <algorithm>

namespace sekiran {

StartLineSpin::StartLineSpin(const QString& objectName, int lastLine, QWidget* parent) : QSpinBox(parent)
{
    setObjectName(objectName);
    setRange(1, lastLine);
    setValue(1);
}

void StartLineSpin::fixup(QString& input) const
{
    bool ok = false;
    const int n = input.trimmed().toInt(&ok);
    input = QString::number(ok ? std::clamp(n, minimum(), maximum()) : minimum());
}

int StartLineSpin::CurrentLine()
{
    // The accelerator of Prepare clicks without moving the focus, so the
    // typed text may not have been read back yet.
    QString text = cleanText();
    int pos = 0;
    if (validate(text, pos) != QValidator::Acceptable)
        fixup(text);
    setValue(text.toInt());
    lineEdit()->setText(textFromValue(value()));
    return value();
}

}  // namespace sekiran
