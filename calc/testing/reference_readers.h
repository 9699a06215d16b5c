// The list calculations and readings done the plain way: every line of a
// LineList read in turn on one thread, into the same scratch storage as the
// product's runs. The tests, fuzz targets and benchmarks hold the product's
// readers on every core (calc/lists/text_readings.h, calc/lists/list_stream.h)
// against these; the product never calls them.
#pragma once

#include "calc/lists/list_lines.h"
#include "calc/lists/list_readings.h"
#include "calc/lists/list_results.h"
#include "calc/lists/scratch.h"

namespace orvikal {

// Each run zeroes its record first and fills it as it goes, so a fault
// (thrown) leaves in it exactly what had been stored before the fault, and a
// returned failure leaves it zero. `gate` is asked before each scratch
// request, in the product's order.
ListFailure DintSum(const LineList& lines, DintSumRecord& record, const ScratchGate& gate);
ListFailure Centroid(const LineList& lines, CentroidRecord& record, const ScratchGate& gate);
inline ListFailure DintSum(const LineList& lines, DintSumRecord& record)
{
    return DintSum(lines, record, {});
}
inline ListFailure Centroid(const LineList& lines, CentroidRecord& record)
{
    return Centroid(lines, record, {});
}

// The values the torque sum and the centroid took, in list order. Throws
// std::bad_alloc when the memory for them cannot be had, and the torque sum's
// faults when its running sum faults.
TorqueReadings ReadTorques(const LineList& lines);
PointMassReadings ReadPointMasses(const LineList& lines);

// Whether a line is read only in part, worked out from the written rules
// alone (where each "%lf" ends, character by character, and what the rest
// holds) rather than through the product's line reader: a line that takes
// part, with fewer numbers than its pattern asks, or with a comma, a
// semicolon, a tab or a digit left after the last number its record takes.
bool IsPartReadPlainly(std::string_view line, ListPattern pattern);
std::size_t CountPartReadPlainly(const LineList& lines, ListPattern pattern);

}  // namespace orvikal
