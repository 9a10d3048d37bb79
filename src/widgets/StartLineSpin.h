#pragma once

#include <QSpinBox>

namespace sekiran {

// The start line field: 1 to the last line. A text that is not a number
// counts as 1, also when the field loses the focus.
class StartLineSpin : public QSpinBox {
public:
    StartLineSpin(const QString& objectName, int lastLine, QWidget* parent = nullptr);

    // The line the field reads now, corrected into its range and shown so.
    int CurrentLine();

protected:
    void fixup(QString& input) const override;
};

}  // namespace sekiran
