#include "ui/views/inertia_page.h"

#include "calc/lists/inertia_report.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvikal::ui {

namespace {

// Where the report's fields fall into groups, and each group's heading.
struct Heading {
    std::size_t firstField;
    const char* text;
};
constexpr Heading kHeadings[] = {
    {0, "# 惯性张量，绕质心 Inertia tensor about the centre (kg·m²), Ixy = −Σm·x·y"},
    {6, "# 主转动惯量，从小到大，与主轴 Principal moments, smallest first (kg·m²), and axes"},
    {12, "# 回转半径 Radii of gyration √(I/M) (m)"},
};

// A moment this small beside the largest is zero but for rounding: the
// accuracy the moments are computed to.
constexpr double kRounding = 1e-12;
// For points at one place the moments are rounding alone: of the order of
// M times the square of the centre's last digit.
constexpr double kAtOnePlace = 1e-24;

std::vector<const char*> NotesOn(const Inertia& inertia)
{
    std::vector<const char*> notes;
    const auto& i = inertia.principal;
    double centre = 0.0;
    for (double c : inertia.centre) {
        centre += c * c;
    }
    if (i[2] == 0 || std::abs(i[2]) <= kAtOnePlace * std::abs(inertia.mass) * centre) {
        notes.push_back(kAllAtTheCentre);
    } else if (i[2] > 0 && std::abs(i[0]) <= kRounding * i[2]) {
        notes.push_back(kOnOneLine);
    } else if (i[2] > 0 && std::abs(i[2] - (i[0] + i[1])) <= kRounding * i[2]) {
        notes.push_back(kInOnePlane);
    }
    if (std::any_of(inertia.gyration.begin(), inertia.gyration.end(), [](double k) { return std::isnan(k); })) {
        notes.push_back(kNoGyration);
    }
    return notes;
}

}  // namespace

QString InertiaPageText(InertiaFailure failure, const Inertia& inertia)
{
    if (failure != InertiaFailure::None) {
        const std::string_view text = InertiaFailureText(failure);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    const std::vector<ReportField> fields = InertiaReport(inertia);
    QStringList lines;
    const Heading* next = std::begin(kHeadings);
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (next != std::end(kHeadings) && next->firstField == f) {
            lines << QString::fromUtf8(next->text);
            ++next;
        }
        // The same bytes as the command line's lines.
        lines << QString::fromUtf8(ReportLines({fields[f]})).chopped(1);
    }
    for (const char* note : NotesOn(inertia)) {
        lines << QString::fromUtf8(note);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace orvikal::ui
