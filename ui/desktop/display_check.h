// Starting the window where it cannot run: where no display can be reached,
// one clear line on standard error and exit status 1, instead of Qt's advice
// to reinstall and an abort with a core dump; where the process's limits
// (open files, address space) are too low for the window, the same line and
// a message box, instead of an abort in the event dispatcher or a window
// that never paints.
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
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

class MessageService;

inline constexpr int kStartUpLimitStatus = 1;
// The fewest open files the window, its file dialogs and the reading threads
// need, measured (an idle window holds 13) with room to spare; below
// kFilesForABox not even the application object can be made.
inline constexpr unsigned long kFilesNeeded = 256;
inline constexpr unsigned long kFilesForABox = 32;
// The least address space the window needs to start and hold a list, with
// the allocator's arenas bounded (an idle window maps about 250 MiB).
inline constexpr unsigned long long kAddressSpaceNeeded = 768ull << 20;

// Raises the process's soft open-file limit as far as its hard limit allows,
// as a program that opens dialogs and threads should, then tells what limit
// is still too low, as one bilingual text, or nothing.
std::optional<QString> StartUpLimitProblem();

// True when the open-file limit leaves room for the application object and
// a message box.
bool RoomForAMessageBox();

// The text on standard error, then (with `messages`) in an error box.
void ReportStartUpLimit(const QString& problem, MessageService* messages);

}  // namespace orvikal::ui
