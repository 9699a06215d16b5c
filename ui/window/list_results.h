// After a successful list calculation: the group's part-read line under its
// results and its picture.
#pragma once

#include "calc/lists/list_lines.h"
#include "calc/lists/list_results.h"

#include <QString>

#include <cstddef>
#include <string_view>

class QLabel;

namespace orvikal::ui {

class CentroidView;
class TorqueView;

// "N 行只读到部分数字 N lines read only in part", "1 line" for one, and
// nothing at all when every line was read whole.
QString PartReadText(std::size_t count);

// Each reads the list text's lines once more through the calculations'
// reader, on every core. When the memory for the picture's values cannot be
// had, the view keeps its last picture; the part-read line is written all
// the same.
void ShowTorqueReadings(std::string_view text, const DintSumRecord& record, TorqueView& view, QLabel& partRead);
void ShowCentroidReadings(std::string_view text, const CentroidRecord& record, CentroidView& view,
                          QLabel& partRead);

}  // namespace orvikal::ui
