// The text of the centroid picture's inertia page: the figures of the
// inertia about the centre of mass as the command line gives them, one
// "name<TAB>value" line each, under "#" headings that say what they are, with
// a note where the points sit at one place, on one line or in one plane; or
// the reason there is no inertia to give.
#pragma once

#include "calc/lists/inertia.h"

#include <QString>

namespace orvikal::ui {

QString InertiaPageText(InertiaFailure failure, const Inertia& inertia);

// The notes, each a whole line of the page.
inline constexpr const char* kAllAtTheCentre =
    "# 所有质点都在质心上（例如只有一个质点）：绕质心的转动惯量都为 0，主轴取坐标轴。"
    "All point masses sit at the centre of mass (a single point, say): every moment about it is 0, and the "
    "principal axes are the coordinate axes.";
inline constexpr const char* kOnOneLine =
    "# 质点都在通过质心的一条直线上，沿主轴 1：I1 = 0，K1 = 0（舍入误差以内）。"
    "The point masses lie on one line through the centre of mass, along axis 1: I1 = 0 and K1 = 0 (to rounding).";
inline constexpr const char* kInOnePlane =
    "# 质点都在通过质心的一个平面上，其法向为主轴 3：I3 = I1 + I2。"
    "The point masses lie in one plane through the centre of mass, normal to axis 3: I3 = I1 + I2.";
inline constexpr const char* kNoGyration =
    "# I/M 为负（有负质量）时没有回转半径，显示为 NAN。"
    "Where I/M is negative (negative masses) there is no radius of gyration: it shows as NAN.";

}  // namespace orvikal::ui
