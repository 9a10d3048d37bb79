#pragma once

#include <QString>

namespace sekiran {

// The caption of the error reports: the executable's file name up to its
// first full stop, in lower case after its first letter ("sekiran").
QString TitleFromFileName(const QString& fileName);
QString ApplicationTitle();

}  // namespace sekiran
