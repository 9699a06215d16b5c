#include "ui/desktop/palette_colours.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace orvikal::ui {

namespace {

// The red every part-read tint leans to, and how far it may lean at most.
const QColor kPartReadHue(230, 40, 40);
constexpr double kMostTint = 0.35;
constexpr int kSteps = 40;

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c)
{
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

bool IsDark(const QColor& c)
{
    return Luminance(c) < 0.18;
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Mix(const QColor& from, const QColor& to, double share)
{
    const auto mix = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return {mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())};
}

QColor AgainstGround(const QColor& colour, const QColor& ground, double ratio)
{
    // Towards white on a dark ground, towards black on a light one: the hue
    // fades only as much as the contrast asks.
    const QColor far = IsDark(ground) ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 0; step <= kSteps; ++step) {
        const QColor moved = Mix(colour, far, static_cast<double>(step) / kSteps);
        if (ContrastRatio(moved, ground) >= ratio) {
            return moved;
        }
    }
    return far;
}

QColor PartReadGround(const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // The strongest tint that keeps the text readable: a mark that shows,
    // and never one the text drowns in.
    for (int step = kSteps; step > 0; --step) {
        const QColor tint = Mix(base, kPartReadHue, kMostTint * step / kSteps);
        if (ContrastRatio(tint, text) >= kTextContrast) {
            return tint;
        }
    }
    return base;
}

}  // namespace orvikal::ui
