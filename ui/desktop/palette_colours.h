// Colours chosen against the palette, so a picture or a mark reads on a
// light desktop and a dark one alike: the contrast as WCAG 2 measures it,
// and colours moved just far enough to reach a wanted contrast.
#pragma once

#include <QColor>

class QPalette;

namespace orvikal::ui {

// Text needs 4.5:1 on its ground (WCAG AA); lines and marks 3:1.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kMarkContrast = 3.0;

// 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// `share` of the way from `from` to `to`, channel by channel.
QColor Mix(const QColor& from, const QColor& to, double share);

// `colour` with its hue kept, made lighter on a dark ground or darker on a
// light one until it stands `ratio`:1 against `ground` (as far as the hue
// allows).
QColor AgainstGround(const QColor& colour, const QColor& ground, double ratio);

// The ground of a list line read only in part: the box's base tinted red as
// far as its text still reads at 4.5:1 on it.
QColor PartReadGround(const QPalette& palette);

}  // namespace orvikal::ui
