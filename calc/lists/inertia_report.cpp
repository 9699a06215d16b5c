/*
 * Turns a computed inertia and the moments about a user's axis into ordered report fields, and
 * reads that axis from text. The small helpers render each value twice, as display text and as
 * JSON, so both forms come from the same double. The axis reader borrows the list lines' own
 * number reader, so a number in an axis follows the same rules as one in a list.
 */
#include "calc/lists/inertia_report.h"

#include "calc/lists/list_lines.h"
#include "calc/number/number_text.h"

#include <string>

namespace orvikal {

namespace {

ReportField QuantityField(std::string_view name, double value)
{
    return {name, FormatQuantity(value), JsonNumber(value)};
}

// A comma would be the decimal separator of some desktops: the components are
// parted by a semicolon and a blank.
ReportField VectorField(std::string_view name, const std::array<double, 3>& v)
{
    ReportField field{name, {}, "["};
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char* const between = i == 0 ? "" : "; ";
        field.text.append(between).append(FormatQuantity(v[i]));
        // JSON parts the components with a plain comma: the axis (1, 0, 0) gives [1.0,0.0,0.0]. A
        // component that is not finite becomes null, and the array keeps its three entries.
        field.json.append(i == 0 ? "" : ",").append(JsonNumber(v[i]));
    }
    field.json.append("]");
    return field;
}

}  // namespace

std::vector<ReportField> InertiaReport(const Inertia& inertia)
{
    return {
        QuantityField("Ixx", inertia.Ixx),         QuantityField("Iyy", inertia.Iyy),
        QuantityField("Izz", inertia.Izz),         QuantityField("Ixy", inertia.Ixy),
        QuantityField("Ixz", inertia.Ixz),         QuantityField("Iyz", inertia.Iyz),
        QuantityField("I1", inertia.principal[0]), QuantityField("I2", inertia.principal[1]),
        QuantityField("I3", inertia.principal[2]), VectorField("Axis1", inertia.axes[0]),
        VectorField("Axis2", inertia.axes[1]),     VectorField("Axis3", inertia.axes[2]),
        QuantityField("K1", inertia.gyration[0]),  QuantityField("K2", inertia.gyration[1]),
        QuantityField("K3", inertia.gyration[2]),
    };
}

std::vector<ReportField> AxisReport(const AxisMoment& moment)
{
    return {
        QuantityField("IAxisCentre", moment.throughCentre),
        QuantityField("AxisDistance", moment.distance),
        QuantityField("AxisShift", moment.shift),
        QuantityField("IAxis", moment.total),
    };
}

std::string_view InertiaFailureText(InertiaFailure failure)
{
    switch (failure) {
        case InertiaFailure::ZeroMass:
            return "总质量为零，没有质心，求不出转动惯量。The total mass is zero: there is no centre of mass and no "
                   "inertia about it.";
        case InertiaFailure::NotFinite:
            return "列表中有无穷大或无定义的数，或结果超出范围，求不出转动惯量。The list holds an infinite or "
                   "undefined "
                   "number, or a result is beyond the double range: the inertia cannot be given.";
        // Both leave the switch for the message after it, so None also yields the no-data text.
        case InertiaFailure::NoPoints:
        case InertiaFailure::None:
            break;
    }
    return "没有输入数据，检查输入数据列表！";
}

bool ReadAxisText(std::string_view text, std::array<double, 6>& numbers)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::size_t comma = text.find(',', start);
        const bool last = i + 1 == numbers.size();
        // Exactly five commas pass: each piece but the last must have one after it, and the last
        // must have none. "0,0,0,0,0,1,2" fails at the sixth piece, where a comma is still found.
        if (last != (comma == std::string_view::npos)) {
            return false;
        }
        const std::string_view piece = text.substr(start, last ? std::string_view::npos : comma - start);
        // No white space before a number, as after it. A piece is one whole
        // number when the point-mass pattern, fed the piece and
        // three more numbers, reads all four: it then ended right
        // at the comma.
        const std::string line = std::string(piece) + ",0,0,0";
        LineNumbers read{};
        // The empty test comes first because front() needs a byte. The piece "2 " becomes "2
        // ,0,0,0" and matches one number instead of four. A signed "+INF" matches as it does in a
        // list line, so true does not promise finite numbers.
        if (piece.empty() || static_cast<unsigned char>(piece.front()) <= ' ' ||
            MatchLine(line, ListPattern::PointMass, read) != kMaxNumbersPerLine) {
            return false;
        }
        // Stored at once: after a false return the entries before the bad piece are already
        // overwritten.
        numbers[i] = read[0];
        // On the last turn comma is npos and this wraps to 0, but start is not read again.
        start = comma + 1;
    }
    return true;
}

}  // namespace orvikal
