// F8 and Shift+F8: the caret to the next or the previous line of a list that
// the calculation reads only in part, and the status bar's word on which of
// how many it is. In a list of fifty thousand lines the marks alone do not
// say where the next one is.
#pragma once

#include "calc/lists/list_lines.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace orvikal::ui {

class ListBox;

enum class WalkDirection { Forward, Back };

// Where one step of the walk lands.
struct PartReadStep {
    std::size_t line = 0;     // index of the line, from 0
    std::size_t ordinal = 0;  // which part-read line it is, from 1
    std::size_t count = 0;    // of how many
    bool wrapped = false;     // it went round the end (or the start)
};

// The step from the caret's line `caretLine` over the part-read lines
// `indexes` (ascending); nothing when there are none.
std::optional<PartReadStep> StepFrom(std::size_t caretLine, const std::vector<std::size_t>& indexes,
                                     WalkDirection direction);

// What the status bar says of a step, or of a list without part-read lines.
QString StepText(const std::optional<PartReadStep>& step, WalkDirection direction);

// Takes one step in `memo` read with `pattern`: moves the caret to the start
// of the line it lands on and scrolls it into view. Gives the status text.
QString WalkPartRead(ListBox& memo, ListPattern pattern, WalkDirection direction);

}  // namespace orvikal::ui
