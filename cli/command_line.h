// The command line: --help and --version, and the two list calculations over
// files without a window. Decided before any application object exists, so
// that answering on the terminal never needs a display.
#pragma once

#include <QStringList>

namespace orvikal::cli {

inline constexpr int kUsageErrorStatus = 2;

// True when the arguments ask for an answer on the terminal: any option of
// ours or any long option. The window's arguments (Qt's own, such as
// -platform or -style) are left to QApplication.
bool WantsCommandLine(int argc, char** argv);

// Answers on standard output and standard error under a QCoreApplication and
// gives the exit status: 0, 1 when a file failed, kUsageErrorStatus for a
// usage error.
int RunCommandLine(int& argc, char** argv);

// What QApplication left of the arguments must be empty for the window to
// open. Gives 0, or kUsageErrorStatus after writing the usage.
int CheckWindowArguments(const QStringList& arguments);

}  // namespace orvikal::cli
