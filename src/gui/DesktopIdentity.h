#pragma once

#include <QIcon>
#include <QString>

namespace sekiran {

// The icon built into the program, at the sizes the desktop asks for; it
// needs no installed theme, so a run from the build tree shows it too.
QIcon ApplicationIcon();
// The name of the installed desktop entry, without ".desktop": a Wayland
// compositor matches the window to its menu entry and icon by it.
QString DesktopFileName();

}  // namespace sekiran
