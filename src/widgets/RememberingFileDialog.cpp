#include "widgets/RememberingFileDialog.h"

#include <QLineEdit>

#include "widgets/NameOnlyIconProvider.h"

namespace sekiran {

RememberingFileDialog::RememberingFileDialog(const QString& name, AcceptMode mode, const QStringList& nameFilters,
                                             QWidget* parent)
    : QFileDialog(parent)
{
    setObjectName(name);
    // Before anything is listed: the provider is what reads a listed file.
    // Qt's own dialog, whatever the desktop would offer instead, so that it applies.
    setOption(QFileDialog::DontUseNativeDialog);
    // Shared, and never destroyed before the dialogs: their file system
    // model calls it from a thread of its own too.
    static NameOnlyIconProvider* const provider = new NameOnlyIconProvider;
    setIconProvider(provider);
    setAcceptMode(mode);
    // A name that does not exist is accepted; reading it reports the error.
    setFileMode(QFileDialog::AnyFile);
    setNameFilters(nameFilters);
    folder_ = directory().absolutePath();
}

std::optional<QString> RememberingFileDialog::Choose(const std::function<int(QDialog&)>& runModal,
                                                     const QString& offered)
{
    // The dialog keeps whatever a cancelled use left in it; it offers the last choice instead.
    selectNameFilter(filter_.isEmpty() ? nameFilters().front() : filter_);
    if (!offered.isEmpty())
        selectFile(offered);
    else if (path_.isEmpty())
        setDirectory(folder_);
    else
        selectFile(path_);
    // The offered name is selected, so that a typed name replaces it.
    if (auto* name = findChild<QLineEdit*>("fileNameEdit"))
        name->selectAll();
    if (runModal(*this) != QDialog::Accepted || selectedFiles().isEmpty())
        return std::nullopt;
    path_ = selectedFiles().front();
    filter_ = selectedNameFilter();
    return path_;
}

}  // namespace sekiran
