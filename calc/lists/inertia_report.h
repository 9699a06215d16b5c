// The inertia of a list's point masses as report fields for the command line,
// after the centroid's, and the text of an axis a user gives.
#pragma once

#include "calc/lists/inertia.h"
#include "calc/lists/list_report.h"

#include <array>
#include <string_view>
#include <vector>

namespace orvikal {

// Ixx, Iyy, Izz, Ixy, Ixz, Iyz (the tensor's entries), I1, I2, I3, Axis1,
// Axis2, Axis3 (each axis's three components, "; " between them in the
// text, an array in JSON) and K1, K2, K3.
std::vector<ReportField> InertiaReport(const Inertia& inertia);

// IAxisCentre (about the parallel line through the centre), AxisDistance (d,
// between the two lines), AxisShift (TotalM * d^2) and IAxis, their sum.
std::vector<ReportField> AxisReport(const AxisMoment& moment);

// The bilingual message for an inertia that cannot be given.
std::string_view InertiaFailureText(InertiaFailure failure);

// The bilingual message for an axis whose direction is zero.
inline constexpr std::string_view kZeroAxisDirection = "轴的方向不能为零。The direction of the axis cannot be zero.";

// Reads "px,py,pz,dx,dy,dz": six numbers as a list line writes them (a full
// stop for the decimal point, whatever the desktop's), a comma after each
// but the last with nothing between, nothing after the last. False when the
// text is anything else.
bool ReadAxisText(std::string_view text, std::array<double, 6>& numbers);

}  // namespace orvikal
