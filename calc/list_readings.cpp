#include "calc/list_readings.h"

#include "calc/number_text.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace orvikal {

namespace {

// Below this many lines a chunk is not worth a thread of its own.
constexpr std::size_t kLinesPerChunk = 1 << 16;

struct Chunk {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t firstValue = 0;  // where its taking-part lines' values go
    std::size_t partRead = 0;
};

// The lines cut into chunks, one for each core at most, and where each
// chunk's values start among the values of all the lines that take part.
std::vector<Chunk> ChunksOf(const LineList& lines, std::size_t& takingPart)
{
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    const std::size_t count = std::clamp<std::size_t>(lines.size() / kLinesPerChunk, 1, cores);
    std::vector<Chunk> chunks(count);
    takingPart = 0;
    for (std::size_t c = 0; c < count; ++c) {
        Chunk& chunk = chunks[c];
        chunk.begin = lines.size() * c / count;
        chunk.end = lines.size() * (c + 1) / count;
        chunk.firstValue = takingPart;
        takingPart += static_cast<std::size_t>(std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(chunk.begin),
                                                             lines.begin() + static_cast<std::ptrdiff_t>(chunk.end),
                                                             [](std::string_view line) { return !line.empty(); }));
    }
    return chunks;
}

// Runs read(chunk) for every chunk, on threads of their own where the
// system gives them; a chunk whose thread cannot be had runs here.
template <typename Read>
void ReadChunks(std::vector<Chunk>& chunks, Read read)
{
    std::vector<std::thread> workers;
    workers.reserve(chunks.size());
    std::size_t inline_from = 1;
    for (; inline_from < chunks.size(); ++inline_from) {
        try {
            workers.emplace_back(read, std::ref(chunks[inline_from]));
        } catch (const std::system_error&) {
            break;
        }
    }
    read(chunks[0]);
    for (std::size_t c = inline_from; c < chunks.size(); ++c) {
        read(chunks[c]);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

std::size_t PartReadOf(const std::vector<Chunk>& chunks)
{
    std::size_t partRead = 0;
    for (const Chunk& chunk : chunks) {
        partRead += chunk.partRead;
    }
    return partRead;
}

}  // namespace

int PatternNumbers(ListPattern pattern)
{
    return pattern == ListPattern::Torque ? 1 : kMaxNumbersPerLine;
}

bool IsPartRead(std::string_view line, ListPattern pattern)
{
    return !line.empty() && NumbersInLine(line, pattern) < PatternNumbers(pattern);
}

std::size_t CountPartRead(const LineList& lines, ListPattern pattern)
{
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [pattern](std::string_view line) { return IsPartRead(line, pattern); }));
}

TorqueReadings ReadTorques(const LineList& lines)
{
    TorqueReadings readings;
    std::size_t takingPart = 0;
    std::vector<Chunk> chunks = ChunksOf(lines, takingPart);
    readings.torques.resize(takingPart);
    readings.runningSums.resize(takingPart);
    ReadChunks(chunks, [&lines, &readings](Chunk& chunk) {
        std::size_t k = chunk.firstValue;
        LineNumbers numbers;
        for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
            if (lines[i].empty()) {
                continue;
            }
            if (MatchLine(lines[i], ListPattern::Torque, numbers) < PatternNumbers(ListPattern::Torque)) {
                ++chunk.partRead;
            }
            readings.torques[k++] = numbers[0];
        }
    });
    readings.partRead = PartReadOf(chunks);
    // The same steps as the torque sum, in order, so the last is its total.
    double sum = 0.0;
    for (std::size_t k = 0; k < takingPart; ++k) {
        StoreQuantity(sum, Add(readings.torques[k], sum));
        readings.runningSums[k] = sum;
    }
    return readings;
}

PointMassReadings ReadPointMasses(const LineList& lines)
{
    PointMassReadings readings;
    std::size_t takingPart = 0;
    std::vector<Chunk> chunks = ChunksOf(lines, takingPart);
    readings.points.resize(takingPart);
    ReadChunks(chunks, [&lines, &readings](Chunk& chunk) {
        std::size_t k = chunk.firstValue;
        LineNumbers numbers;
        for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
            if (lines[i].empty()) {
                continue;
            }
            if (MatchLine(lines[i], ListPattern::PointMass, numbers) < PatternNumbers(ListPattern::PointMass)) {
                ++chunk.partRead;
            }
            readings.points[k++] = {numbers[0], numbers[1], numbers[2], numbers[3]};
        }
    });
    readings.partRead = PartReadOf(chunks);
    return readings;
}

}  // namespace orvikal
