// What assistive technology reads of a list box: its text as the user sees
// it, one logical line per line, offsets that count no seam, and edits that
// go through the box's own insertion and removal.
#pragma once

namespace orvikal::ui {

// Installs, once per process, the accessible interface of every ListBox.
void InstallListBoxAccessible();

}  // namespace orvikal::ui
