/*
 * Computes the torque sum, the centroid and the readings behind them by walking the lines once, in
 * order, on the calling thread. Empty lines are skipped throughout; every other line goes through
 * MatchLine and takes part, whatever it holds. The two calculations obtain their scratch storage
 * before reading a line and report a refusal as a ListFailure, while arithmetic faults leave as
 * exceptions. The part-read check stands apart: it finds the ends of the numbers itself with
 * NumberEnd and never consults what MatchLine stored.
 */
#include "calc/testing/reference_readers.h"

#include "calc/number/number_text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvikal {

namespace {

constexpr std::size_t kNoNumber = std::string_view::npos;

bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Where the number "%lf" reads from `at` ends, or kNoNumber: white space,
// a sign, then either INF or NAN after the sign, or digits with at most one
// point and at least one digit, then an exponent letter, its sign and its
// digits, the letter and the sign taken even with no digit after them.
std::size_t NumberEnd(std::string_view line, std::size_t at)
{
    std::size_t i = at;
    // Tests the bounds before the character, so each step below may run up to the end of the line
    // without a check of its own.
    const auto is = [&](auto test) { return i < line.size() && test(line[i]); };
    while (is([](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); })) {
        ++i;
    }
    if (is([](char c) { return c == '+' || c == '-'; })) {
        ++i;
        // Reached only after a sign: "+INF" ends at 4, while a bare "INF" falls through, finds no
        // digit and gives kNoNumber.
        if (line.substr(i, 3) == "INF" || line.substr(i, 3) == "NAN") {
            return i + 3;
        }
    }
    std::size_t digits = 0;
    for (; is(IsDecimalDigit); ++i) {
        ++digits;
    }
    if (is([](char c) { return c == '.'; })) {
        for (++i; is(IsDecimalDigit); ++i) {
            ++digits;
        }
    }
    // A lone sign or point is no number, but "7." and ".5" are, as digits on either side of the
    // point count.
    if (digits == 0) {
        return kNoNumber;
    }
    // "1e+" ends at 3, not 1: what was consumed for the exponent is not handed back when its
    // digits are missing.
    if (is([](char c) { return c == 'e' || c == 'E'; })) {
        ++i;
        if (is([](char c) { return c == '+' || c == '-'; })) {
            ++i;
        }
        while (is(IsDecimalDigit)) {
            ++i;
        }
    }
    return i;
}

struct CentroidScratch {
    ScratchSequence x;
    ScratchSequence y;
    ScratchSequence z;
};

// Needs x, y and z already obtained for lines.size() slots. The first pass stores the coordinates
// and totals the mass, the second forms the weighted sums, so a fault in the total mass comes
// before one in any weighted sum. For 1,0,0,1 then 0,2,0,2 then 0,0,3,3 the mass is 6, the sums
// are 1, 4 and 9, and TotalZ is 9/6 = 1.5.
ListFailure AccumulateCentroid(const LineList& lines, CentroidScratch& s, CentroidRecord& record,
                               const ScratchGate& gate)
{
    ScratchSequence m;
    if (!m.Obtain(lines.size(), gate)) {
        return ListFailure::MassStorage;
    }
    std::size_t k = 0;
    LineNumbers numbers;
    for (std::string_view line : lines) {
        if (line.empty()) {
            continue;
        }
        MatchLine(line, ListPattern::PointMass, numbers);
        s.x[k] = numbers[0];
        s.y[k] = numbers[1];
        s.z[k] = numbers[2];
        m[k] = numbers[3];
        // Added straight into the record, so a fault here leaves the mass as it stood after the
        // line before, with TotalCount still zero.
        StoreQuantity(record.TotalM, Add(m[k], record.TotalM));
        ++k;
    }
    record.TotalCount = static_cast<std::int32_t>(k);

    // Each product stays in working precision until it has been added.
    double sx = 0.0;
    double sy = 0.0;
    double sz = 0.0;
    for (std::size_t i = 0; i < k; ++i) {
        StoreQuantity(sx, Add(Multiply(m[i], s.x[i]), sx));
        StoreQuantity(sy, Add(Multiply(m[i], s.y[i]), sy));
        StoreQuantity(sz, Add(Multiply(m[i], s.z[i]), sz));
    }
    // A fault in any quotient leaves all three results at zero.
    double qx = 0.0;
    double qy = 0.0;
    double qz = 0.0;
    StoreQuantity(qx, Divide(sx, record.TotalM));
    StoreQuantity(qy, Divide(sy, record.TotalM));
    StoreQuantity(qz, Divide(sz, record.TotalM));
    record.TotalX = qx;
    record.TotalY = qy;
    record.TotalZ = qz;
    return ListFailure::None;
}

}  // namespace

ListFailure DintSum(const LineList& lines, DintSumRecord& record, const ScratchGate& gate)
{
    record = DintSumRecord{};
    const std::size_t n = lines.size();
    if (n == 0) {
        // Only a list without lines ends here; one made of empty lines goes on and gives a sum and
        // a count of zero.
        return ListFailure::NoLines;
    }
    ScratchSequence torques;
    if (!torques.Obtain(n, gate)) {
        return ListFailure::TorqueStorage;
    }
    std::size_t k = 0;
    double sum = 0.0;
    LineNumbers numbers;
    for (std::string_view line : lines) {
        if (line.empty()) {
            continue;
        }
        MatchLine(line, ListPattern::Torque, numbers);
        torques[k] = numbers[0];
        StoreQuantity(sum, Add(torques[k], sum));
        ++k;
    }
    // A list box holds at most 64 MiB, far fewer lines than a count can hold.
    record.TotalJuItemCounter = static_cast<std::int32_t>(k);
    // The sum is kept in a local until the last line is in, so a fault on the way leaves the
    // record zeroed.
    record.TotalJu = sum;
    return ListFailure::None;
}

ListFailure Centroid(const LineList& lines, CentroidRecord& record, const ScratchGate& gate)
{
    record = CentroidRecord{};
    const std::size_t n = lines.size();
    if (n == 0) {
        return ListFailure::NoLines;
    }
    // The requests run x, y, z and then, in AccumulateCentroid, mass. Each has its own failure
    // code, so the order decides which one a shortage reports.
    CentroidScratch scratch;
    if (!scratch.x.Obtain(n, gate)) {
        return ListFailure::XStorage;
    }
    if (!scratch.y.Obtain(n, gate)) {
        return ListFailure::YStorage;
    }
    if (!scratch.z.Obtain(n, gate)) {
        return ListFailure::ZStorage;
    }
    return AccumulateCentroid(lines, scratch, record, gate);
}

TorqueReadings ReadTorques(const LineList& lines)
{
    TorqueReadings readings;
    LineNumbers numbers;
    double sum = 0.0;
    for (const std::string_view line : lines) {
        if (line.empty()) {
            continue;
        }
        MatchLine(line, ListPattern::Torque, numbers);
        readings.partRead += IsPartReadPlainly(line, ListPattern::Torque) ? 1 : 0;
        // The same steps as the torque sum, in order, so the last is its total.
        StoreQuantity(sum, Add(numbers[0], sum));
        readings.torques.push_back(numbers[0]);
        readings.runningSums.push_back(sum);
    }
    return readings;
}

PointMassReadings ReadPointMasses(const LineList& lines)
{
    PointMassReadings readings;
    LineNumbers numbers;
    for (const std::string_view line : lines) {
        if (line.empty()) {
            continue;
        }
        MatchLine(line, ListPattern::PointMass, numbers);
        readings.partRead += IsPartReadPlainly(line, ListPattern::PointMass) ? 1 : 0;
        readings.points.push_back({numbers[0], numbers[1], numbers[2], numbers[3]});
    }
    return readings;
}

bool IsPartReadPlainly(std::string_view line, ListPattern pattern)
{
    if (line.empty()) {
        return false;
    }
    // Without its fourth number a point-mass line is part-read, and so is a torque line without
    // its first.
    const int wanted = pattern == ListPattern::Torque ? 1 : 4;
    std::size_t end = 0;
    for (int n = 0; n < wanted; ++n) {
        if (n > 0) {
            // The comma must follow the number directly: "1 ,2,3,4" stops here, while "1, 2,3,4"
            // passes because NumberEnd skips white space before a number.
            if (end == line.size() || line[end] != ',') {
                return true;
            }
            ++end;
        }
        end = NumberEnd(line, end);
        if (end == kNoNumber) {
            return true;
        }
    }
    // Text after the last number is accepted unless it looks like more data: "10 N*m" is read in
    // full, "2,5" as a torque is not.
    for (const char c : line.substr(end)) {
        if (c == ',' || c == ';' || c == '\t' || IsDecimalDigit(c)) {
            return true;
        }
    }
    return false;
}

std::size_t CountPartReadPlainly(const LineList& lines, ListPattern pattern)
{
    std::size_t count = 0;
    for (const std::string_view line : lines) {
        count += IsPartReadPlainly(line, pattern) ? 1 : 0;
    }
    return count;
}

}  // namespace orvikal
