// The one door between the program and its window module: the program
// opens the module only when the window is wanted and calls this, its only
// exported symbol.
#pragma once

extern "C" {

// Runs the window (or says why it cannot start) and gives the exit status.
// Qt may take its own options out of `*argc` and `argv`.
int OrvikalRunWindow(int* argc, char** argv);

}  // extern "C"

namespace orvikal::app {

// The name the program looks the entry up by, the same as above.
inline constexpr char kWindowEntryName[] = "OrvikalRunWindow";

}  // namespace orvikal::app
