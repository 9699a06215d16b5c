// After a successful list calculation: the group's part-read line under its
// results and its picture.
#pragma once

#include "calc/lists/list_lines.h"
#include "calc/lists/list_readings.h"
#include "calc/lists/list_results.h"

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

class QLabel;

namespace orvikal::ui {

class CentroidView;
class TorqueView;

// "N 行只读到部分数字 N lines read only in part", "1 line" for one, and
// nothing at all when every line was read whole.
QString PartReadText(std::size_t count);

// Each reads the list text's lines once more through the calculations'
// reader, on every core. When the memory for the picture's values cannot be
// had, the view keeps its last picture and the centroid gives no weighted
// sums; the part-read line is written all the same.
void ShowTorqueReadings(std::string_view text, const DintSumRecord& record, TorqueView& view, QLabel& partRead);
// Σm·x, Σm·y and Σm·z as the centroid added them up, for its working.
using WeightedSums = std::array<double, 3>;
std::optional<WeightedSums> ShowCentroidReadings(std::string_view text, const CentroidRecord& record,
                                                 CentroidView& view, QLabel& partRead);
// The weighted sums of the points, in list order with each product in
// working precision until it is added, as the centroid adds them; nothing
// when a sum faults (never after a centroid over the same points succeeded).
std::optional<WeightedSums> WeightedSumsOf(const std::vector<PointMass>& points);

// What the centroid's note line adds when its masses add up to zero: the
// fault's own box says only which operation failed.
inline constexpr const char* kZeroTotalMass = "总质量为 0 Total mass is 0";

// After a centroid that faulted, whose record holds what was stored before
// the fault: the note line gives the part-read lines and, when every mass was
// added and their total is zero, kZeroTotalMass. The picture stays.
void NoteCentroidFault(std::string_view text, const CentroidRecord& record, QLabel& note);

}  // namespace orvikal::ui
