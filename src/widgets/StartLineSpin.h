#pragma once

#include <QSpinBox>

namespace sekiran {

// The start line field: 1 to 255. A text that is not a number counts as 1,
// also when the field loses the focus.
class StartLineSpin : public QSpinBox {
public:
    explicit StartLineSpin(const QString& objectName, QWidget* parent = nullptr);

    // The line the field reads now, corrected into 1..255 and shown so.
    int CurrentLine();

protected:
    void fixup(QString& input) const override;
};

}  // namespace sekiran
