// Who the program is to the desktop: its title, its names, its icon, and the
// application object set up with them before any window is built.
#pragma once

#include <QIcon>
#include <QString>

class QApplication;

namespace orvikal::ui {

// The application's own title: the caption of every error box. The main
// window's caption differs from it.
QString ApplicationTitle();

// The program's name for the desktop: ASCII, the class of its windows
// (WM_CLASS) that the desktop entry's StartupWMClass matches.
inline constexpr const char* kApplicationName = "Orvikal";
// The desktop entry's name without ".desktop", by which Wayland and docks
// tie the windows to their launcher.
inline constexpr const char* kDesktopFileName = "io.github.orvikal.Orvikal";

// The program icon at every size it is drawn in.
QIcon ProgramIcon();

// Everything the application object needs before a window is built: title,
// icon, fonts, decimal symbol, resources.
void SetUpApplication(QApplication& app);

}  // namespace orvikal::ui
