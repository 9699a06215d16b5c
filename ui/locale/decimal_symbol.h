// The desktop's decimal symbol, which both front ends hand to the number
// rules. QtCore alone: the command line reads it without a display.
#pragma once

namespace orvikal::ui {

// Reads the desktop's decimal symbol into the number rules.
void ApplyDesktopDecimalSeparator();

}  // namespace orvikal::ui
