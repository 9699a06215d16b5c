// The two list calculations over lists of any size, read on every core.
//
// A list is cut into chunks at line breaks; the chunks are read in parallel
// (the numbers of each line), and the sums are added on one thread in line
// order, so every thread count gives the same bits as DintSum and Centroid.
// Two sources: a file's bytes as they arrive (the load step's line rules, no
// capacity limit, a few megabytes in flight) and a list text in memory (the
// window's list box, with the scratch storage and failures of a run).
#pragma once

#include "calc/list_calc.h"
#include "calc/list_readings.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace orvikal {

// Bytes held per chunk of a streamed file: big enough that handing a chunk
// over costs nothing against reading it, small enough that every thread's
// chunks together stay within a few megabytes.
inline constexpr std::size_t kListChunkBytes = std::size_t{256} * 1024;

// The most threads a reading takes, whatever it is asked for.
inline constexpr unsigned kMaxListThreads = 256;

// How many threads "every core" means on this machine; at least 1.
unsigned AvailableCores();

struct ListReadOptions {
    unsigned threads = 0;  // 0: every core
    std::size_t chunkBytes = kListChunkBytes;
};

// What a reading saw besides its record.
struct ListReadStats {
    std::uint64_t linesTakingPart = 0;
    // Lines that took part but yielded fewer numbers than the pattern asks.
    std::uint64_t partReadLines = 0;
};

// Where a list file's bytes come from.
class ByteSource {
public:
    ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
    virtual ~ByteSource() = default;
    // Fills up to `size` bytes and gives how many; 0 at the end. Throws
    // EFOpenError when the bytes cannot be read.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// Opens `path` for reading; "-" stands for standard input. Anything that can
// be read from start to end will do (a file, a pipe, a device); a folder or a
// file that cannot be opened throws EFOpenError "Cannot open file <path>".
std::unique_ptr<ByteSource> OpenListSource(const std::string& path);

// A file's lines as the load step gives them: cut at CR LF, a lone CR and a
// lone LF; the text ends before the first zero byte; no capacity limit. The
// record and the faults are those of DintSum and Centroid over the loaded
// text. The only failure is an empty text (NoLines): nothing is kept per
// line, so no storage can run short.
ListFailure StreamDintSum(ByteSource& source, const ListReadOptions& options, DintSumRecord& record,
                          ListReadStats& stats);
ListFailure StreamCentroid(ByteSource& source, const ListReadOptions& options, CentroidRecord& record,
                           ListReadStats& stats);

// DintSum and Centroid over a list text in memory, with ListLines' rules and
// the same scratch storage and failures, read on `threads` threads (0: every
// core).
ListFailure DintSumOfText(std::string_view text, DintSumRecord& record, unsigned threads = 0);
ListFailure CentroidOfText(std::string_view text, CentroidRecord& record, unsigned threads = 0);

// ReadTorques and ReadPointMasses over the lines of a list text in memory,
// with the same values, counts and faults, read on `threads` threads.
TorqueReadings ReadTorquesOfText(std::string_view text, unsigned threads = 0);
PointMassReadings ReadPointMassesOfText(std::string_view text, unsigned threads = 0);

}  // namespace orvikal
