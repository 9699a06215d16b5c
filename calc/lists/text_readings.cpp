#include "calc/lists/text_readings.h"

#include "calc/lists/list_sums.h"
#include "calc/lists/parallel_for.h"
#include "calc/lists/scratch.h"
#include "calc/number/errors.h"
#include "calc/number/number_text.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace orvikal {

namespace {

using namespace list_sums;

// The lines of a piece of a list text, as ListLines cuts them: at each LF, a
// CR just before it dropped. `onLine` gets every line, empty or not.
template <typename OnLine>
void ForEachTextLine(std::string_view piece, OnLine onLine)
{
    const char* p = piece.data();
    const char* const end = p + piece.size();
    while (p != end) {
        const auto* lf = static_cast<const char*>(std::memchr(p, kLf, static_cast<std::size_t>(end - p)));
        if (lf == nullptr) {
            onLine(std::string_view(p, static_cast<std::size_t>(end - p)));
            return;
        }
        const char* const lineEnd = lf > p && lf[-1] == kCr ? lf - 1 : lf;
        onLine(std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
        p = lf + 1;
    }
}

std::atomic<std::uint64_t> textReadings{0};

// Below this a list is read on the calling thread alone: starting a thread
// costs more than reading the lines.
constexpr std::size_t kMinPieceBytes = std::size_t{64} * 1024;
constexpr unsigned kPiecesPerThread = 4;

struct TextPiece {
    std::string_view text;
    std::size_t lines = 0;       // every line, empty or not
    std::size_t takingPart = 0;  // the lines with at least one byte
    std::size_t firstSlot = 0;   // where its first taking-part line goes
    std::size_t partRead = 0;
};

// Pieces of whole lines: each but the last ends just after an LF.
std::vector<TextPiece> CutIntoPieces(std::string_view text, unsigned threads)
{
    const std::size_t wanted =
        std::clamp<std::size_t>(text.size() / kMinPieceBytes, 1, std::size_t{threads} * kPiecesPerThread);
    std::vector<TextPiece> pieces;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= wanted && start < text.size(); ++i) {
        std::size_t end = text.size();
        if (i < wanted) {
            const std::size_t target = std::max(start, text.size() / wanted * i);
            const std::size_t lf = text.find(kLf, target);
            end = lf == std::string_view::npos ? text.size() : lf + 1;
        }
        pieces.push_back(TextPiece{text.substr(start, end - start)});
        start = end;
    }
    return pieces;
}

void CountLines(TextPiece& piece)
{
    ForEachTextLine(piece.text, [&](std::string_view line) {
        ++piece.lines;
        piece.takingPart += line.empty() ? 0 : 1;
    });
}

// Reads the piece's taking-part lines into their slots and counts those
// read in part.
template <typename Store>
void ReadPieceInto(TextPiece& piece, ListPattern pattern, Store store)
{
    std::size_t slot = piece.firstSlot;
    LineNumbers numbers;
    ForEachTextLine(piece.text, [&](std::string_view line) {
        if (line.empty()) {
            return;
        }
        piece.partRead += IsPartRead(line, pattern, ScanLine(line, pattern, numbers)) ? 1 : 0;
        store(slot, numbers);
        ++slot;
    });
}

// A list text cut into pieces of whole lines, each counted on its own core,
// and where each piece's taking-part lines go among those of the whole text.
class PiecesOfText {
public:
    PiecesOfText(std::string_view text, unsigned threads)
        : threads_(ThreadsFor(threads)), pieces_(CutIntoPieces(text, threads_))
    {
        textReadings.fetch_add(1, std::memory_order_relaxed);
        ForEachPart(pieces_.size(), threads_, [&](std::size_t i) { CountLines(pieces_[i]); });
        for (TextPiece& piece : pieces_) {
            piece.firstSlot = takingPart_;
            takingPart_ += piece.takingPart;
            lines_ += piece.lines;
        }
    }

    // Every line, empty or not; the lines with at least one byte.
    std::size_t Lines() const { return lines_; }
    std::size_t TakingPart() const { return takingPart_; }

    // Hands store(slot, numbers) every taking-part line's numbers, the pieces
    // on every core; gives how many lines were read in part.
    template <typename Store>
    std::size_t ReadInto(ListPattern pattern, Store store)
    {
        ForEachPart(pieces_.size(), threads_, [&](std::size_t i) { ReadPieceInto(pieces_[i], pattern, store); });
        std::size_t partRead = 0;
        for (const TextPiece& piece : pieces_) {
            partRead += piece.partRead;
        }
        return partRead;
    }

    unsigned Threads() const { return threads_; }

    // The pattern's numbers of every taking-part line into the columns;
    // gives how many lines were read in part.
    std::size_t ReadColumns(ListPattern pattern, const Columns& into)
    {
        const auto wanted = static_cast<std::size_t>(PatternNumbers(pattern));
        return ReadInto(pattern, [&](std::size_t slot, const LineNumbers& numbers) {
            for (std::size_t i = 0; i < wanted; ++i) {
                into.column[i][slot] = numbers[i];
            }
        });
    }

private:
    unsigned threads_;
    std::vector<TextPiece> pieces_;
    std::size_t lines_ = 0;
    std::size_t takingPart_ = 0;
};

// A block's moments do not depend on how many threads gather them, so the
// merged moments do not either. Lists up to a block are gathered in one.
constexpr std::size_t kMomentBlock = std::size_t{1} << 16;

PointMoments MomentsOf(const Columns& c, std::size_t n, unsigned threads)
{
    const std::size_t blocks = (n + kMomentBlock - 1) / kMomentBlock;
    std::vector<PointMoments> parts(blocks);
    ForEachPart(blocks, threads, [&](std::size_t b) {
        const std::size_t first = b * kMomentBlock;
        const std::size_t count = std::min(kMomentBlock, n - first);
        parts[b] = PointMoments::OfColumns(c.column[0] + first, c.column[1] + first, c.column[2] + first,
                                           c.column[3] + first, count);
    });
    PointMoments moments;
    for (const PointMoments& part : parts) {
        moments.Merge(part);
    }
    return moments;
}

// Σm·x, Σm·y and Σm·z by the centroid's own steps, each product in working
// precision until it is added; nothing if one faults, which it cannot after
// the centroid over the same columns succeeded.
std::optional<std::array<double, 3>> WeightedSumsOf(const Columns& c, std::size_t n)
{
    std::array<double, 3> sums{};
    try {
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t axis = 0; axis < sums.size(); ++axis) {
                StoreQuantity(sums[axis], Add(Multiply(c.column[3][i], c.column[axis][i]), sums[axis]));
            }
        }
    } catch (const EMathError&) {
        return std::nullopt;
    }
    return sums;
}

}  // namespace

ListFailure DintSumOfText(std::string_view text, DintSumRecord& record, const TextReadOptions& options)
{
    TorqueReading reading;
    return DintSumOfText(text, record, options, reading);
}

ListFailure CentroidOfText(std::string_view text, CentroidRecord& record, const TextReadOptions& options)
{
    CentroidReading reading;
    return CentroidOfText(text, record, options, reading);
}

ListFailure DintSumOfText(std::string_view text, DintSumRecord& record, const TextReadOptions& options,
                          TorqueReading& reading)
{
    reading.partRead = 0;
    record = DintSumRecord{};
    PiecesOfText pieces(text, options.threads);
    const std::size_t n = pieces.Lines();
    if (n == 0) {
        return ListFailure::NoLines;
    }
    ScratchSequence torques;
    if (!torques.Obtain(n, options.gate)) {
        return ListFailure::TorqueStorage;
    }
    Columns columns;
    columns.column[0] = torques.Data();
    reading.partRead = pieces.ReadColumns(ListPattern::Torque, columns);
    TorqueSum sums;
    sums.Add(columns, pieces.TakingPart());
    sums.Finish(record);
    if (reading.takeTorques) {
        reading.takeTorques(columns.column[0], pieces.TakingPart());
    }
    return ListFailure::None;
}

ListFailure CentroidOfText(std::string_view text, CentroidRecord& record, const TextReadOptions& options,
                           CentroidReading& reading)
{
    record = CentroidRecord{};
    reading.partRead = 0;
    reading.moments = PointMoments{};
    reading.weightedSums.reset();
    PiecesOfText pieces(text, options.threads);
    const std::size_t n = pieces.Lines();
    if (n == 0) {
        return ListFailure::NoLines;
    }
    ScratchSequence x;
    ScratchSequence y;
    ScratchSequence z;
    if (!x.Obtain(n, options.gate)) {
        return ListFailure::XStorage;
    }
    if (!y.Obtain(n, options.gate)) {
        return ListFailure::YStorage;
    }
    if (!z.Obtain(n, options.gate)) {
        return ListFailure::ZStorage;
    }
    ScratchSequence m;
    if (!m.Obtain(n, options.gate)) {
        return ListFailure::MassStorage;
    }
    const Columns columns{{x.Data(), y.Data(), z.Data(), m.Data()}};
    const std::size_t points = pieces.TakingPart();
    reading.partRead = pieces.ReadColumns(ListPattern::PointMass, columns);
    if (reading.gatherMoments) {
        reading.moments = MomentsOf(columns, points, pieces.Threads());
    }
    CentroidSums sums(record);
    sums.Add(columns, points);
    sums.Finish();
    reading.weightedSums = WeightedSumsOf(columns, points);
    if (reading.takePoints) {
        reading.takePoints(PointColumns{x.Data(), y.Data(), z.Data(), m.Data(), points});
    }
    return ListFailure::None;
}

TorqueReadings TorqueReadingsOf(const double* torques, std::size_t count, std::size_t partRead)
{
    TorqueReadings readings;
    readings.partRead = partRead;
    readings.torques.assign(torques, torques + count);
    readings.runningSums.resize(count);
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        StoreQuantity(sum, Add(torques[i], sum));
        readings.runningSums[i] = sum;
    }
    return readings;
}

std::uint64_t TextReadingsSoFar()
{
    return textReadings.load(std::memory_order_relaxed);
}

}  // namespace orvikal
