// After a list calculation: the group's part-read line under its results,
// its picture and, for the centroid, the inertia.
#pragma once

#include "calc/lists/list_lines.h"
#include "calc/lists/list_readings.h"
#include "calc/lists/list_results.h"
#include "calc/lists/text_readings.h"
#include "ui/views/point_cloud.h"

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

class QLabel;

namespace orvikal::ui {

class CentroidView;
class TorqueView;

// "N 行只读到部分数字 N lines read only in part", "1 line" for one, and
// nothing at all when every line was read whole.
QString PartReadText(std::size_t count);

// What one press takes from its calculation's own reading of the list
// besides the record: the part-read lines, the inertia's moments and the
// values the pictures draw, in the form the pictures keep them. When the
// memory for those values cannot be had, the picture keeps its last one.
struct PressReadings {
    PressReadings();
    PressReadings(const PressReadings&) = delete;
    PressReadings& operator=(const PressReadings&) = delete;
    ~PressReadings();

    TorqueReading torque;
    std::optional<TorqueReadings> torques;
    CentroidReading centroid;
    std::optional<PointCloud> points;
};

void ShowTorqueReadings(PressReadings& readings, const DintSumRecord& record, TorqueView& view, QLabel& partRead);
// Σm·x, Σm·y and Σm·z as the centroid added them up, for its working.
using WeightedSums = std::array<double, 3>;
std::optional<WeightedSums> ShowCentroidReadings(PressReadings& readings, const CentroidRecord& record,
                                                 CentroidView& view, QLabel& partRead);

// What the centroid's note line adds when its masses add up to zero: the
// fault's own box says only which operation failed.
inline constexpr const char* kZeroTotalMass = "总质量为 0 Total mass is 0";

// After a centroid that faulted, whose record holds what was stored before
// the fault: the note line gives the part-read lines and, when every mass was
// added and their total is zero, kZeroTotalMass; the inertia page says why it
// has no figures. The picture stays.
void NoteCentroidFault(const PressReadings& readings, const CentroidRecord& record, CentroidView& view, QLabel& note);

}  // namespace orvikal::ui
