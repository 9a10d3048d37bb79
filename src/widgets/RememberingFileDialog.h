#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace sekiran {

// A file dialog that offers, at each use, the folder, file and filter last
// chosen in it; a cancelled use changes none of them.
class RememberingFileDialog : public QFileDialog {
    Q_OBJECT

public:
    RememberingFileDialog(const QString& name, AcceptMode mode, const QStringList& nameFilters, QWidget* parent);

    // Shows the dialog through `runModal` and returns the chosen path, or
    // nothing when it was cancelled. It offers `offered` instead of the last
    // choice when that is not empty.
    std::optional<QString> Choose(const std::function<int(QDialog&)>& runModal, const QString& offered = {});

private:
    QString folder_;  // where the dialog starts while nothing has been chosen
    QString path_;
    QString filter_;
};

}  // namespace sekiran
