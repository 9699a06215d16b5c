/*
 * Checks that torque sums and centroids worked out straight from text, on one or several threads,
 * match the bits, failures and faults of the same work done from a line list. The helpers at the
 * top run one calculation and capture its outcome, so that a failing run is compared in the same
 * way as a successful one. The tests then look at what a run hands back through its reading
 * object: part-read counts, torques or points, weighted sums and moments. Long texts come from
 * generators with fixed seeds, and the expected values are worked out from each text by reference
 * readers or line-list functions. Doubles are mostly compared as bits, because a different order
 * of summing may change no more than the last one.
 */
#include "calc/lists/text_readings.h"

#include "calc/number/errors.h"
#include "calc/testing/reference_readers.h"
#include "calc/testing/run_outcome.h"
#include "calc/testing/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace orvikal {
namespace {

using test_support::Bits;
using test_support::Capture;
using test_support::Outcome;

// Gives the reference outcome, taken from the line-list calculation. The text is split before
// Capture starts, so an exception from ListLines would end the test instead of becoming part of
// the outcome.
template <typename Record>
Outcome Pressed(const std::string& text, ListFailure (*calculate)(const LineList&, Record&))
{
    const LineList lines = ListLines(text);
    return Capture<Record>([&](Record& record, std::uint64_t&) { return calculate(lines, record); });
}

// Runs the overload that takes a bare thread count and no reading object. Its outcome can be
// compared directly with that of Pressed for the same record type.
template <typename Record>
Outcome InParallel(const std::string& text, unsigned threads,
                   ListFailure (*calculate)(std::string_view, Record&, unsigned))
{
    return Capture<Record>([&](Record& record, std::uint64_t&) { return calculate(text, record, threads); });
}

// A press's run on `threads`, handing back into `reading`.
template <typename Record, typename Reading>
Outcome PressedOn(const std::string& text, unsigned threads, Reading& reading,
                  ListFailure (*calculate)(std::string_view, Record&, const TextReadOptions&, Reading&))
{
    // The reading stays with the caller and is passed by reference, so its part-read count can be
    // checked even when the captured run failed or faulted. Record is deduced from whichever
    // overload of the calculation fits this signature.
    return Capture<Record>([&](Record& record, std::uint64_t&) {
        return calculate(text, record, TextReadOptions{threads, {}}, reading);
    });
}

// Long enough to be cut into pieces, with a fault or an odd line at the end.
std::string LongText(std::mt19937_64& rng, std::size_t lines, const std::string& tail)
{
    // The engine's sequence is fixed by the standard but the distribution's algorithm is not, so
    // another standard library may produce other numbers from the same seed. Expected values must
    // therefore be derived from the text and never written down as constants.
    std::uniform_real_distribution<double> value(-999.0, 999.0);
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        for (int j = 0; j < 4; ++j) {
            text += std::to_string(value(rng));
            text += j < 3 ? "," : "";
        }
        text += i % 3 == 0 ? "\n" : "\r\n";
        // Adds a blank line after records 0, 1000, 2000 and so on, which makes 50 of them in
        // 50'000 records. The line count is thus higher than the record count.
        if (i % 1000 == 0) {
            text += "\r\n";
        }
    }
    // Every generated line is already ended here, so a tail that starts with a line break adds one
    // more blank line, and a tail without a final break leaves the last line of the text unended.
    return text + tail;
}

TEST(ListOfText, GivesTheSameBitsAsTheLineListOnEveryThreadCount)
{
    std::mt19937_64 rng(7);
    // The short texts cover no lines, a blank line only, and a carriage return on its own. The
    // long ones put the odd part last, after all the ordinary records: an infinity, two masses of
    // 1e308 whose sum of 2e308 is beyond the largest double (about 1.8e308), or a short record
    // after blank lines.
    const std::string texts[] = {
        "",
        "\r\n",
        "10\r\n-15\r\n25\r\n30\r\n\r\n",
        "1,0,0,1\r\n0,2,0,2\r\n0,0,3,3\r\n\r\n",
        "a\rb\r\n5\r",
        LongText(rng, 50'000, ""),
        LongText(rng, 50'000, "\r\n+INF,0,0,0\r\n"),
        LongText(rng, 50'000, "0,0,0,1e308\r\n0,0,0,1e308"),
        LongText(rng, 50'000, "\r\n\r\n7,7,7"),
    };
    for (const std::string& text : texts) {
        // The reference is computed once per text and holds for each thread count. Where it is a
        // failure or a fault, the parallel runs have to end with that same outcome.
        const Outcome torque = Pressed<DintSumRecord>(text, &DintSum);
        const Outcome centroid = Pressed<CentroidRecord>(text, &Centroid);
        for (const unsigned threads : {1U, 2U, 3U, 8U}) {
            const std::string what = text.substr(0, 20) + ", " + std::to_string(threads) + " threads";
            EXPECT_EQ(InParallel<DintSumRecord>(text, threads, &DintSumOfText), torque) << what;
            EXPECT_EQ(InParallel<CentroidRecord>(text, threads, &CentroidOfText), centroid) << what;
        }
    }
    // Some of the texts above may end a run early, so this also shows that scratch storage is
    // given back on those paths.
    EXPECT_EQ(ScratchSequencesInUse(), 0U);
}

TEST(ListOfText, ObtainsTheSameStorageAndFailsTheSameWay)
{
    std::mt19937_64 rng(9);
    const std::string text = LongText(rng, 30'000, "");
    const std::size_t lines = ListLines(text).size();
    // The value is the zero-based number of the storage request to turn down. A centroid run makes
    // four requests, so 0 to 3 each hit one of them and 4 lets the whole run through.
    for (int refused = 0; refused < 5; ++refused) {
        std::vector<std::size_t> asked;
        const ScratchGate gate = [&](std::size_t slots) {
            asked.push_back(slots);
            // The request has just been recorded, so size minus one is its own number. The cast
            // keeps the comparison with the int signed.
            return static_cast<int>(asked.size()) - 1 != refused;
        };
        CentroidRecord record;
        const ListFailure failure = CentroidOfText(text, record, TextReadOptions{4, gate});
        // Copied before the clear, because the gate numbers requests by the length of this vector.
        // Clearing it restarts the numbering at 0 for the torque run.
        const std::vector<std::size_t> centroidAsked = asked;
        asked.clear();
        DintSumRecord sum;
        const ListFailure sumFailure = DintSumOfText(text, sum, TextReadOptions{4, gate});
        static constexpr ListFailure kCentroid[] = {ListFailure::XStorage, ListFailure::YStorage, ListFailure::ZStorage,
                                                    ListFailure::MassStorage, ListFailure::None};
        EXPECT_EQ(failure, kCentroid[refused]) << refused;
        // Requests stop at the first refusal, and each asks for one slot per line of the text.
        // With refused = 2, x and y are granted and z is turned down: three requests and ZStorage.
        // With refused = 4 the count is capped at the four columns.
        EXPECT_EQ(centroidAsked, std::vector<std::size_t>(std::min(refused + 1, 4), lines)) << refused;
        // Only a refusal of the first request fails the torque sum, as it fails for the torques'
        // storage; refusing a later number leaves it successful.
        EXPECT_EQ(sumFailure, refused == 0 ? ListFailure::TorqueStorage : ListFailure::None) << refused;
        EXPECT_EQ(ScratchSequencesInUse(), 0U);
    }
}

// Lays the points out flat as x, y, z, m, so one vector comparison covers both the number of
// points and each coordinate. Bits tell 0.0 from -0.0, which comparing doubles would not.
std::vector<std::uint64_t> PointBits(const std::vector<PointMass>& points)
{
    std::vector<std::uint64_t> bits;
    for (const PointMass& p : points) {
        bits.insert(bits.end(), {Bits(p.x), Bits(p.y), Bits(p.z), Bits(p.m)});
    }
    return bits;
}

// Pairs each torque with its running sum. The loop is bounded by the torques alone, so there must
// be at least as many running sums. The part-read count is left out and has to be compared
// separately.
std::vector<std::uint64_t> TorqueBits(const TorqueReadings& readings)
{
    std::vector<std::uint64_t> bits;
    for (std::size_t i = 0; i < readings.torques.size(); ++i) {
        bits.insert(bits.end(), {Bits(readings.torques[i]), Bits(readings.runningSums[i])});
    }
    return bits;
}

// A run can go wrong in two ways, by a returned failure code or by a captured fault, and both must
// be absent.
bool Succeeded(const Outcome& outcome)
{
    return outcome.failure == ListFailure::None && outcome.fault.empty();
}

// What a press hands its picture, on every thread count, is what the line
// list's readings give; a run that fails or faults as the one-thread run
// does hands nothing over, and still counts the lines read in part.
TEST(ListOfText, ReadingsAreThoseOfTheLineList)
{
    std::mt19937_64 rng(11);
    const std::string texts[] = {
        "",
        "10\r\n-15\r\n25\r\n30\r\n\r\n",
        "1,0,0,1\r\nabc\r\n\r\n1,2\r\n0,0,3,3",
        "+INF\r\nx\r\n-INF\r\n",
        LongText(rng, 40'000, "\r\n1,2\r\n   \r\n"),
    };
    for (const std::string& text : texts) {
        const LineList lines = ListLines(text);
        const Outcome torqueAlone = Pressed<DintSumRecord>(text, &DintSum);
        const Outcome centroidAlone = Pressed<CentroidRecord>(text, &Centroid);
        for (const unsigned threads : {1U, 3U, 8U}) {
            const std::string what = text.substr(0, 20) + ", " + std::to_string(threads) + " threads";
            TorqueReading torque;
            // The optional tells a callback that was never made from one that handed over an empty
            // list.
            std::optional<TorqueReadings> torques;
            torque.takeTorques = [&](const double* values, std::size_t count) {
                torques = TorqueReadingsOf(values, count, torque.partRead);
            };
            EXPECT_EQ(PressedOn(text, threads, torque, &DintSumOfText), torqueAlone) << what;
            // Checked whatever the outcome, since the count has to be right for runs that fault as
            // well.
            EXPECT_EQ(torque.partRead, CountPartReadPlainly(lines, ListPattern::Torque)) << what;
            // Hand-over must happen exactly when the reference succeeds: a missing callback and
            // one made after a fault both fail here.
            ASSERT_EQ(torques.has_value(), Succeeded(torqueAlone)) << what;
            if (torques) {
                EXPECT_EQ(TorqueBits(*torques), TorqueBits(ReadTorques(lines))) << what;
            }

            CentroidReading centroid;
            std::optional<std::vector<PointMass>> points;
            centroid.takePoints = [&points](const PointColumns& columns) {
                // Set before the loop, so that a hand-over of no points still counts as a
                // hand-over.
                points.emplace();
                for (std::size_t i = 0; i < columns.count; ++i) {
                    points->push_back(columns.At(i));
                }
            };
            EXPECT_EQ(PressedOn(text, threads, centroid, &CentroidOfText), centroidAlone) << what;
            EXPECT_EQ(centroid.partRead, CountPartReadPlainly(lines, ListPattern::PointMass)) << what;
            ASSERT_EQ(points.has_value(), Succeeded(centroidAlone)) << what;
            if (points) {
                EXPECT_EQ(PointBits(*points), PointBits(ReadPointMasses(lines).points)) << what;
            }
        }
    }
    // The opposite infinities fault the torque sum on every thread count.
    for (const unsigned threads : {1U, 2U, 8U}) {
        DintSumRecord record;
        TorqueReading reading;
        EXPECT_THROW(DintSumOfText("+INF\r\n-INF\r\n", record, TextReadOptions{threads, {}}, reading), EInvalidOp)
            << threads;
    }
}

// The second moments as exact bits, to compare readings on thread counts.
std::vector<std::uint64_t> MomentBits(const PointMoments& m)
{
    // The count and the mass come first, so the result is never empty, which the caller relies on.
    // The mass is narrowed to one double, unlike the values added below.
    std::vector<std::uint64_t> bits{m.Count(), Bits(static_cast<double>(m.Mass()))};
    const auto add = [&bits](Working w) {
        // Both halves of the working value: a last-bit change shows.
        const double high = static_cast<double>(w);
        // The second entry is what rounding to double dropped. If Working can hold 1 + 2^-60, high
        // is 1 and the rest is 2^-60, which a single cast would lose.
        bits.insert(bits.end(), {Bits(high), Bits(static_cast<double>(w - high))});
    };
    for (const Working w : m.Reference()) {
        add(w);
    }
    for (const Working w : m.First()) {
        add(w);
    }
    for (const Working w : m.Second()) {
        add(w);
    }
    return bits;
}

// One press reads its text once: the record, the part-read lines, the
// weighted sums, the moments and the columns the picture draws all come
// from that one reading, the same on every thread count.
TEST(ListOfText, APressReadingHandsBackWhatTheLineListGives)
{
    std::mt19937_64 rng(20);
    // The second text has x near 1e6 and z near -1e6 with spreads of 1.5 and 1, and a negative
    // mass among masses that add up to 2.25. The two long texts fall on either side of the
    // 65'536-point limit used further down.
    const std::string texts[] = {
        "1,0,0,1\r\nabc\r\n\r\n1,2\r\n0,0,3,3",
        "1e6,1,-1e6,2\r\n1000001,2,-999999,0.5\r\n999999.5,1.5,-1e6,-0.25\r\n",
        LongText(rng, 40'000, "\r\n1,2\r\n   \r\n"),
        LongText(rng, 150'000, "\r\n1,2,3,4\r\n"),
    };
    for (const std::string& text : texts) {
        const LineList lines = ListLines(text);
        const PointMassReadings reference = ReadPointMasses(lines);
        std::vector<std::uint64_t> firstMoments;
        for (const unsigned threads : {1U, 3U, 8U}) {
            // The run without a reading object is the yardstick: asking for moments and points
            // must not change one bit of the record.
            CentroidRecord plain;
            ASSERT_EQ(CentroidOfText(text, plain, threads), ListFailure::None);
            CentroidReading reading;
            reading.gatherMoments = true;
            std::vector<PointMass> handed;
            reading.takePoints = [&handed](const PointColumns& points) {
                for (std::size_t i = 0; i < points.count; ++i) {
                    handed.push_back(points.At(i));
                }
            };
            CentroidRecord record;
            // The counter runs on from earlier readings, so only its growth means anything. It is
            // sampled after the plain run to keep that run's reading out of the difference.
            const std::uint64_t before = TextReadingsSoFar();
            ASSERT_EQ(CentroidOfText(text, record, TextReadOptions{threads, {}}, reading), ListFailure::None);
            EXPECT_EQ(TextReadingsSoFar() - before, 1U);
            EXPECT_EQ(std::vector({Bits(record.TotalM), Bits(record.TotalX), Bits(record.TotalY), Bits(record.TotalZ)}),
                      std::vector({Bits(plain.TotalM), Bits(plain.TotalX), Bits(plain.TotalY), Bits(plain.TotalZ)}));
            EXPECT_EQ(reading.partRead, reference.partRead);
            // Must stop the test on a mismatch, because the loop below indexes the reference
            // points by the handed count.
            ASSERT_EQ(handed.size(), reference.points.size());
            for (std::size_t i = 0; i < handed.size(); ++i) {
                const PointMass& a = handed[i];
                const PointMass& b = reference.points[i];
                ASSERT_EQ(std::vector({Bits(a.x), Bits(a.y), Bits(a.z), Bits(a.m)}),
                          std::vector({Bits(b.x), Bits(b.y), Bits(b.z), Bits(b.m)}))
                    << i;
            }
            // The working's sums divided by the total give the results.
            ASSERT_TRUE(reading.weightedSums.has_value());
            const std::array<double, 3> results{record.TotalX, record.TotalY, record.TotalZ};
            for (std::size_t axis = 0; axis < 3; ++axis) {
                double quotient = 0.0;
                // The sums are handed back undivided. Dividing them by the stored TotalM and then
                // storing the quotient as a double has to land on the very bits of the record.
                StoreQuantity(quotient, Divide((*reading.weightedSums)[axis], record.TotalM));
                EXPECT_EQ(Bits(quotient), Bits(results[axis])) << axis;
            }
            const std::vector<std::uint64_t> moments = MomentBits(reading.moments);
            // Filled by the one-thread run, so the runs on 3 and 8 threads are compared with it.
            if (firstMoments.empty()) {
                firstMoments = moments;
            }
            EXPECT_EQ(moments, firstMoments) << threads;
        }
        // Up to a block the moments are those of all the points at once.
        if (reference.points.size() <= std::size_t{1} << 16) {
            std::array<std::vector<double>, 4> columns;
            for (const PointMass& p : reference.points) {
                // The index restarts at 0 for each point and sends x, y, z and m to columns 0 to
                // 3, the order in which OfColumns is given them.
                for (std::size_t i = 0; const double v : {p.x, p.y, p.z, p.m}) {
                    columns[i++].push_back(v);
                }
            }
            const PointMoments whole = PointMoments::OfColumns(columns[0].data(), columns[1].data(), columns[2].data(),
                                                               columns[3].data(), columns[0].size());
            EXPECT_EQ(firstMoments, MomentBits(whole));
        }
    }
}

TEST(ListOfText, APressReadingKeepsThePartReadLinesAfterAFault)
{
    // The masses add up to zero: the quotients fault once every line is read.
    CentroidReading centroid;
    centroid.gatherMoments = true;
    bool pointsHanded = false;
    centroid.takePoints = [&pointsHanded](const PointColumns&) { pointsHanded = true; };
    CentroidRecord record;
    EXPECT_THROW(CentroidOfText("1,0,0,1\r\n1,2\r\n2,0,0,-1\r\n", record, TextReadOptions{2, {}}, centroid),
                 EMathError);
    // The line "1,2" stops before its mass. It is the one part-read line, yet still a point, with
    // mass 0, so three points are counted and the masses give 1 + 0 - 1 = 0. What was gathered
    // while reading survives the fault; the weighted sums and the points are not handed over.
    EXPECT_EQ(centroid.partRead, 1U);
    EXPECT_EQ(centroid.moments.Count(), 3U);
    EXPECT_TRUE(centroid.moments.Mass() == 0);
    EXPECT_FALSE(centroid.weightedSums.has_value());
    EXPECT_FALSE(pointsHanded);

    TorqueReading torque;
    bool torquesHanded = false;
    torque.takeTorques = [&torquesHanded](const double*, std::size_t) { torquesHanded = true; };
    DintSumRecord sum;
    EXPECT_THROW(DintSumOfText("+INF\r\nx\r\n-INF\r\n", sum, TextReadOptions{2, {}}, torque), EInvalidOp);
    // Opposite infinities make the sum invalid, yet the line "x" between them is still counted.
    EXPECT_EQ(torque.partRead, 1U);
    EXPECT_FALSE(torquesHanded);
}

TEST(ListOfText, APressReadingHandsOverTheTorquesAndTheirRunningSums)
{
    std::mt19937_64 rng(21);
    const std::string text = LongText(rng, 30'000, "\r\nabc\r\n7\r\n");
    const TorqueReadings reference = ReadTorques(ListLines(text));
    for (const unsigned threads : {1U, 4U}) {
        TorqueReading reading;
        std::optional<TorqueReadings> handed;
        // Reads the count from the reading while the run is still in progress, so it has to be
        // final before the torques are handed over. The comparison of partRead below depends on
        // that.
        reading.takeTorques = [&](const double* torques, std::size_t count) {
            handed = TorqueReadingsOf(torques, count, reading.partRead);
        };
        DintSumRecord record;
        const std::uint64_t before = TextReadingsSoFar();
        ASSERT_EQ(DintSumOfText(text, record, TextReadOptions{threads, {}}, reading), ListFailure::None);
        EXPECT_EQ(TextReadingsSoFar() - before, 1U);
        ASSERT_TRUE(handed.has_value());
        EXPECT_EQ(handed->partRead, reference.partRead);
        ASSERT_EQ(handed->torques.size(), reference.torques.size());
        for (std::size_t i = 0; i < reference.torques.size(); ++i) {
            ASSERT_EQ(Bits(handed->torques[i]), Bits(reference.torques[i])) << i;
            ASSERT_EQ(Bits(handed->runningSums[i]), Bits(reference.runningSums[i])) << i;
        }
        // The running sums are built from the handed torques, apart from the record's own total,
        // and the last of them must still equal that total to the bit.
        EXPECT_EQ(Bits(handed->runningSums.back()), Bits(record.TotalJu));
    }
}

// Records of one to six numbers split by every separator, with remarks and
// rests that look like more numbers or do not, long enough to be cut into
// pieces.
std::string ListWithRests(std::mt19937_64& rng, std::size_t lines)
{
    static const char* const kNumbers[] = {"2", "1.5", "-0.25", "1e3", "0", "7"};
    static const char* const kSeparators[] = {",", ",", ",", ", ", ";", "\t", " "};
    static const char* const kRests[] = {"", "", "", " N*m", " 铁块", " ", "x", ";", "\t", " 3", ",", "\xEF\xBC\x8C"};
    // Taking the array by reference keeps its length for std::size. Repeated entries act as
    // weights: a comma is picked 3 times in 7, an empty rest 3 times in 12.
    const auto pick = [&rng](const auto& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, std::size(from) - 1)(rng)];
    };
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        // A count of 0 leaves a blank line, since the rest is also skipped then. A count of 3
        // might give "2,1.5;7 N*m": separators go only between numbers, and the rest follows the
        // last one.
        const int count = std::uniform_int_distribution<int>(0, 6)(rng);
        for (int j = 0; j < count; ++j) {
            text += j > 0 ? pick(kSeparators) : "";
            text += pick(kNumbers);
        }
        text += count > 0 ? pick(kRests) : "";
        text += i % 5 == 0 ? "\n" : "\r\n";
    }
    return text;
}

// One press counts the lines the model judges part-read, on every thread
// count, and the marks change no sum: the records are the plain run's bits.
TEST(ListOfText, APressCountsThePartReadLinesOfTheModelAndKeepsTheSums)
{
    std::mt19937_64 rng(2126);
    // Braced initialisers are evaluated left to right, so the two generated texts draw from the
    // engine in a fixed order. One is short, the other long.
    const std::string texts[] = {
        "2,5\r\n1,5\r\n",
        "0,5,0,0,2\r\n1,0,0,1\r\n",
        ListWithRests(rng, 200),
        ListWithRests(rng, 40'000),
    };
    for (const std::string& text : texts) {
        const LineList lines = ListLines(text);
        const Outcome torque = Pressed<DintSumRecord>(text, &DintSum);
        const Outcome centroid = Pressed<CentroidRecord>(text, &Centroid);
        for (const unsigned threads : {1U, 3U, 8U}) {
            const std::string what = text.substr(0, 20) + ", " + std::to_string(threads) + " threads";
            TorqueReading torqueReading;
            EXPECT_EQ(PressedOn(text, threads, torqueReading, &DintSumOfText), torque) << what;
            // The pattern decides what is left over: "1,0,0,1" is a complete point mass, while a
            // torque line takes a single number.
            EXPECT_EQ(torqueReading.partRead, CountPartReadPlainly(lines, ListPattern::Torque)) << what;
            CentroidReading centroidReading;
            EXPECT_EQ(PressedOn(text, threads, centroidReading, &CentroidOfText), centroid) << what;
            EXPECT_EQ(centroidReading.partRead, CountPartReadPlainly(lines, ListPattern::PointMass)) << what;
        }
    }
}

// A decimal comma reads as it always has: the torques 2 and 1, the point
// (0, 5, 0) of mass 0; only now the lines are counted as read in part.
TEST(ListOfText, DecimalCommasGiveTheSameResultsAndAreCountedAsPartRead)
{
    TorqueReading torque;
    DintSumRecord sum;
    ASSERT_EQ(DintSumOfText("2,5\r\n1,5\r\n", sum, TextReadOptions{2, {}}, torque), ListFailure::None);
    // The torques are 2 and 1, giving 3 from two items. The ",5" left on both lines makes both
    // part-read.
    EXPECT_EQ(Bits(sum.TotalJu), Bits(3.0));
    EXPECT_EQ(sum.TotalJuItemCounter, 2);
    EXPECT_EQ(torque.partRead, 2U);

    CentroidReading centroid;
    CentroidRecord record;
    ASSERT_EQ(CentroidOfText("0,5,0,0,2\r\n1,0,0,1\r\n", record, TextReadOptions{2, {}}, centroid), ListFailure::None);
    // The first line gives y = 5 with mass 0 and leaves ",2" unread. It adds nothing to the sums,
    // so the centroid is the second point, (1, 0, 0) with mass 1, but it still counts as an item,
    // which makes TotalCount 2.
    EXPECT_EQ(std::vector({Bits(record.TotalM), Bits(record.TotalX), Bits(record.TotalY), Bits(record.TotalZ)}),
              std::vector({Bits(1.0), Bits(1.0), Bits(0.0), Bits(0.0)}));
    EXPECT_EQ(record.TotalCount, 2);
    EXPECT_EQ(centroid.partRead, 1U);
}

}  // namespace
}  // namespace orvikal
