// The application object: its title, the window font, the desktop's decimal
// symbol, the program icon and the entry point's body.
#pragma once

#include <QFont>
#include <QIcon>
#include <QString>

class QApplication;

namespace orvikal::ui {
class MessageService;
}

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

// The window font: "宋体" at 12 pixels. The family is mapped to installed CJK
// faces by InstallFontSubstitutions. Where the Ming face has built-in
// bitmaps for the device size (12 pixels, or 15 at 125 %) they are used,
// without anti-aliasing; at any other device pixel ratio the outlines are
// anti-aliased. The one-argument form is for a given ratio, the other for the
// highest ratio of the screens.
QFont WindowFont(qreal devicePixelRatio);
QFont WindowFont();
void InstallFontSubstitutions();
// True when one of the faces "宋体" maps to is installed; Qt 6.4 can crash
// drawing Chinese with no CJK face at all.
bool HasCjkFace();
// Tells the user once, in a warning box, which package brings the Chinese
// face, when HasCjkFace() is false.
void WarnWhenNoChineseFace(MessageService& messages);

// Reads the desktop's decimal symbol into the number rules.
void ApplyDesktopDecimalSeparator();

// The program icon at every size it is drawn in.
QIcon ProgramIcon();

// Everything the application object needs before a window is built: title,
// icon, fonts, decimal symbol, resources.
void SetUpApplication(QApplication& app);

// The entry point's body. The command line answers without a window (its
// own exit status); with no display the one line and status 1; otherwise:
// set up, build both windows, run the event loop, where a start-up failure
// is shown in one error box and the status is 0.
int RunApplication(int& argc, char** argv);

}  // namespace orvikal::ui
