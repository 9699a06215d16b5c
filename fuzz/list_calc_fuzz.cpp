// Any list text: the line list, both calculations and the per-line match never
// crash, and only the documented failures and arithmetic faults come out.
// Every run is checked against what a run promises: a result counts exactly
// the non-empty lines, a failure leaves its record zero, a fault stores no
// centre, and the scratch storage is always given back. What the window shows
// of a successful run, the values and part-read lines, agrees with the run.
#include "calc/lists/list_readings.h"
#include "calc/number/errors.h"
#include "calc/testing/reference_readers.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using namespace orvikal;

[[noreturn]] void Fail(const char* what, std::string_view text)
{
    std::fprintf(stderr, "%s: [%.*s]\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

void Check(bool condition, const char* what, std::string_view text)
{
    if (!condition) {
        Fail(what, text);
    }
}

std::size_t NonEmptyLines(const LineList& lines)
{
    std::size_t count = 0;
    for (std::string_view line : lines) {
        count += line.empty() ? 0 : 1;
    }
    return count;
}

// Each line is a view into the text without its LF, and only a last piece
// may be missing: the lines number the LFs, plus one for a last piece that
// does not end in an LF.
void CheckLines(std::string_view text, const LineList& lines)
{
    std::size_t lineFeeds = 0;
    for (char c : text) {
        lineFeeds += c == '\n' ? 1 : 0;
    }
    const bool openLast = !text.empty() && text.back() != '\n';
    Check(lines.size() == lineFeeds + (openLast ? 1 : 0), "wrong number of lines", text);
    for (std::string_view line : lines) {
        Check(line.data() >= text.data() && line.data() + line.size() <= text.data() + text.size(),
              "a line lies outside its text", text);
        Check(line.find('\n') == std::string_view::npos, "a line holds a line feed", text);
        Check(NumbersInLine(line, ListPattern::Torque) >= 0 && NumbersInLine(line, ListPattern::Torque) <= 1,
              "torque line yields a wrong count", text);
        const int numbers = NumbersInLine(line, ListPattern::PointMass);
        Check(numbers >= 0 && numbers <= kMaxNumbersPerLine, "point-mass line yields a wrong count", text);
    }
}

// A run ends with a result, a documented failure or one of the three faults;
// anything else escapes and aborts the fuzzer.
enum class Outcome { Result, Failure, Fault };

template <typename Run>
Outcome Attempt(Run run, ListFailure& failure)
{
    try {
        failure = run();
        return failure == ListFailure::None ? Outcome::Result : Outcome::Failure;
    } catch (const EInvalidOp&) {
    } catch (const EZeroDivide&) {
    } catch (const EOverflow&) {
    }
    return Outcome::Fault;
}

void CheckDintSum(std::string_view text, const LineList& lines)
{
    DintSumRecord record{1.0, 1};
    ListFailure failure = ListFailure::None;
    const Outcome outcome = Attempt([&] { return DintSum(lines, record); }, failure);
    Check(ScratchSequencesInUse() == 0, "DintSum kept its storage", text);
    Check(outcome != Outcome::Fault || (record.TotalJu == 0.0 && record.TotalJuItemCounter == 0),
          "DintSum fault stored a result", text);
    if (outcome == Outcome::Failure) {
        Check(failure == ListFailure::NoLines && lines.empty(), "DintSum failed on a list with lines", text);
        Check(record.TotalJu == 0.0 && record.TotalJuItemCounter == 0, "DintSum failure left a record", text);
        return;
    }
    if (outcome == Outcome::Result) {
        Check(static_cast<std::size_t>(record.TotalJuItemCounter) == NonEmptyLines(lines),
              "DintSum counted the wrong lines", text);
        // A second run over the same list gives the same bits.
        DintSumRecord again;
        Check(DintSum(lines, again) == ListFailure::None &&
                  std::bit_cast<std::uint64_t>(again.TotalJu) == std::bit_cast<std::uint64_t>(record.TotalJu),
              "DintSum differs on a second run", text);
        const TorqueReadings readings = ReadTorques(lines);
        Check(readings.torques.size() == NonEmptyLines(lines) && readings.runningSums.size() == readings.torques.size(),
              "the torque readings miss lines", text);
        Check(readings.runningSums.empty() || std::bit_cast<std::uint64_t>(readings.runningSums.back()) ==
                                                  std::bit_cast<std::uint64_t>(record.TotalJu),
              "the running sum does not end at the total", text);
        Check(readings.partRead == CountPartRead(lines, ListPattern::Torque), "torque part-read counts differ", text);
    }
}

void CheckCentroid(std::string_view text, const LineList& lines)
{
    CentroidRecord record{1.0, 1.0, 1.0, 1.0, 1};
    ListFailure failure = ListFailure::None;
    const Outcome outcome = Attempt([&] { return Centroid(lines, record); }, failure);
    Check(ScratchSequencesInUse() == 0, "Centroid kept its storage", text);
    if (outcome == Outcome::Fault) {
        Check(record.TotalX == 0.0 && record.TotalY == 0.0 && record.TotalZ == 0.0, "Centroid fault stored a centre",
              text);
    } else if (outcome == Outcome::Failure) {
        Check(failure == ListFailure::NoLines && lines.empty(), "Centroid failed on a list with lines", text);
        Check(record.TotalM == 0.0 && record.TotalX == 0.0 && record.TotalY == 0.0 && record.TotalZ == 0.0 &&
                  record.TotalCount == 0,
              "Centroid failure left a record", text);
    } else {
        Check(static_cast<std::size_t>(record.TotalCount) == NonEmptyLines(lines), "Centroid counted the wrong lines",
              text);
        const PointMassReadings readings = ReadPointMasses(lines);
        Check(readings.points.size() == NonEmptyLines(lines), "the point-mass readings miss lines", text);
        Check(readings.partRead == CountPartRead(lines, ListPattern::PointMass), "point-mass part-read counts differ",
              text);
    }
}

// With storage refused at the n-th request, a run must end with that
// request's failure, leave its record zero and hold nothing afterwards.
void CheckRefusedStorage(std::string_view text, const LineList& lines, std::size_t refused)
{
    std::size_t requests = 0;
    const ScratchGate gate = [&](std::size_t) { return ++requests != refused; };
    DintSumRecord torque{1.0, 1};
    CentroidRecord centroid{1.0, 1.0, 1.0, 1.0, 1};
    ListFailure torqueFailure = ListFailure::None;
    ListFailure centroidFailure = ListFailure::None;
    Attempt([&] { return DintSum(lines, torque, gate); }, torqueFailure);
    requests = 0;  // the centroid counts its own requests
    Attempt([&] { return Centroid(lines, centroid, gate); }, centroidFailure);
    Check(ScratchSequencesInUse() == 0, "a refused run kept its storage", text);
    if (lines.empty()) {
        return;
    }
    static constexpr ListFailure kCentroidFailures[] = {ListFailure::XStorage, ListFailure::YStorage,
                                                        ListFailure::ZStorage, ListFailure::MassStorage};
    Check(refused != 1 ||
              (torqueFailure == ListFailure::TorqueStorage && torque.TotalJu == 0.0 && torque.TotalJuItemCounter == 0),
          "DintSum ignored a refused storage", text);
    Check(centroidFailure == kCentroidFailures[refused - 1] && centroid.TotalM == 0.0 && centroid.TotalCount == 0,
          "Centroid ignored a refused storage", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LineList lines = ListLines(text);
    CheckLines(text, lines);
    CheckDintSum(text, lines);
    CheckCentroid(text, lines);
    // The text's length picks which of the four centroid requests is refused.
    CheckRefusedStorage(text, lines, size % 4 + 1);
    return 0;
}
