// Starting the window where no display can be reached: one clear line on
// standard error and exit status 1, instead of Qt's advice to reinstall and
// an abort with a core dump.
#pragma once

#include <QtGlobal>

#include <string>
#include <vector>

namespace orvikal::ui {

inline constexpr int kNoDisplayStatus = 1;

// False when nothing names a display: no DISPLAY, no WAYLAND_DISPLAY and no
// platform chosen by QT_QPA_PLATFORM or -platform.
bool DisplayNamed(int argc, char** argv);

// Writes the one line that says no display can be opened.
void ReportNoDisplay();

// Held while the application object connects to the display. Qt's messages
// are kept back meanwhile; a fatal one, which Qt gives when no display can be
// reached, becomes the one line and ends the process with kNoDisplayStatus.
// Once the connection stands the kept messages go out as usual.
class DisplayConnectionGuard {
public:
    DisplayConnectionGuard();
    DisplayConnectionGuard(const DisplayConnectionGuard&) = delete;
    DisplayConnectionGuard& operator=(const DisplayConnectionGuard&) = delete;
    ~DisplayConnectionGuard();

private:
    QtMessageHandler previous_;
};

}  // namespace orvikal::ui
